#pragma once

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

#include "app/core/studio_model.h"
#include "app/session/call/edge_client.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link.h"
#include "app/session/panels/panel_slots.h"
#include "app/session/panels/remote_pictures.h"
#include "tests/app/session/links/recording_peer_links.h"
#include "tests/app/session/manual_call_clock.h"
#include "tests/app/session/scripted_http_client.h"

namespace velmarine::testing {

// The session around the panel slots and the remote pictures, as far as they
// see it: a model, and a call that is never connected, whose links the test
// sets through RecordingPeerLinks. Every call is current until the next one
// replaces it; reports of a replaced call are dropped. Counts the changes both
// parts report.
class SlotsTestSession final : public session::PanelSlots::Session, public session::RemotePictures::Session
{
public:
    static constexpr qint64 kStartMs = 1'700'000'000'000;

    explicit SlotsTestSession(session::RemotePictures::Seams seams = {})
        : model(dir.filePath(QStringLiteral("preferences.json")))
        , panels(model, *this, clock)
        , pictures(*this, withClock(std::move(seams)))
    {
        QObject::connect(&panels, &session::PanelSlots::changed, [this] { ++notifications; });
        QObject::connect(&pictures, &session::RemotePictures::changed, [this] { ++notifications; });
    }

    // A new current call from the own slot as it stands.
    void newCall()
    {
        session::RoomCall::Params params;
        params.onOnline = [](bool) {};
        params.ignoredSenders = panels.ownPeerIds();
        params.ownSlot = panels.ownSlot();
        auto current = std::make_shared<std::weak_ptr<session::RoomCall>>();
        params.onPeersChanged = [this, current] {
            if (isCurrent(*current))
                panels.onPeersChanged();
        };
        params.onParticipant = [this, current](int slot, const session::Participant &p, const QString &peer) {
            if (isCurrent(*current))
                panels.onParticipant(slot, p, peer);
        };
        params.onRemoteStream = [](const QString &, int, std::shared_ptr<rtc::MediaStream>) {};
        session::RoomCall::Services services;
        services.edge = std::make_shared<session::EdgeClient>(http, QUrl(QStringLiteral("http://edge.test")));
        services.clock = clock;
        services.linkFactory = RecordingPeerLinks::factory(&links);
        call = session::RoomCall::create(std::move(params), std::move(services));
        *current = call;
        panels.addOwnPeerId(call->ownPeerId());
    }

    // A link of the current call, reported as the engine would.
    void setLink(const QString &peer, int slot, bool connected, bool hasVideo = true,
                 rtc::PeerConnectionState state = rtc::PeerConnectionState::Connected)
    {
        links->setLink({.peerId = peer,
                        .slot = slot,
                        .connected = connected,
                        .hasVideo = hasVideo,
                        .connectionState = connected ? rtc::PeerConnectionState::Connected : state});
    }

    // --- what the slots and the pictures ask ---
    std::shared_ptr<session::RoomCall> currentCall() const override { return call; }
    QCoro::Task<> startCall() override
    {
        ++callStarts;
        if (failCallStart)
            throw std::runtime_error("no camera");
        newCall();
        co_return;
    }
    std::optional<int> displaySlotOf(const QString &peerId) const override { return panels.displaySlotOf(peerId); }

    QTemporaryDir dir;
    std::shared_ptr<ManualCallClock> clock = std::make_shared<ManualCallClock>(kStartMs);
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>(
        [](const net::HttpRequest &) { return ScriptedHttpClient::refused(); });
    core::StudioModel model;
    session::PanelSlots panels;
    session::RemotePictures pictures;
    std::shared_ptr<session::RoomCall> call;
    RecordingPeerLinks *links = nullptr;
    int callStarts = 0;
    bool failCallStart = false;
    int notifications = 0;

private:
    bool isCurrent(const std::weak_ptr<session::RoomCall> &reporter) const { return reporter.lock() == call; }
    session::RemotePictures::Seams withClock(session::RemotePictures::Seams seams) const
    {
        seams.clock = clock;
        return seams;
    }
};

}  // namespace velmarine::testing

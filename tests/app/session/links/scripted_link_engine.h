#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "app/session/links/link_engine.h"

namespace velmarine::testing {

// A peer-link connection without media: it records every call in order, keeps
// the signalling state as a browser would, and lets the test fire the engine's
// events, refuse descriptions or candidates, and hold an operation midway.
// A description is taken only when its text starts with "v=0", a candidate only
// when it starts with "candidate:". Operations still succeed after close(), so
// what stops work on a dropped link is the links' own checks.
class ScriptedLinkConnection final : public session::LinkConnection
{
public:
    ScriptedLinkConnection(int number, channels::ChannelMap configuration);

    QCoro::Task<> addTrack(std::shared_ptr<rtc::MediaStreamTrack> track,
                           std::shared_ptr<rtc::MediaStream> stream) override;
    QCoro::Task<rtc::SessionDescription> createOffer(channels::ChannelMap constraints) override;
    QCoro::Task<rtc::SessionDescription> createAnswer() override;
    QCoro::Task<> setLocalDescription(rtc::SessionDescription description) override;
    QCoro::Task<> setRemoteDescription(rtc::SessionDescription description) override;
    std::optional<rtc::SessionDescription> localDescription() const override { return m_local; }
    QCoro::Task<> addCandidate(rtc::IceCandidate candidate) override;
    QCoro::Task<std::vector<rtc::RtcStatsReport>> getStats() override;
    QCoro::Task<> close() override;

    rtc::SignalingState signalingState() const override { return m_signaling; }
    rtc::PeerConnectionState connectionState() const override { return m_state; }
    rtc::IceGatheringState iceGatheringState() const override { return m_gathering; }

    void setOnConnectionStateChange(std::function<void(rtc::PeerConnectionState)> handler) override;
    void setOnIceCandidate(std::function<void(const rtc::IceCandidate &)> handler) override;
    void setOnTrack(std::function<void(const RemoteTrack &)> handler) override;

    int number() const { return m_number; }
    const channels::ChannelMap &configuration() const { return m_configuration; }
    // Every call so far: "addTrack audio", "createOffer", "createAnswer",
    // "setLocalDescription offer", "setRemoteDescription answer",
    // "addCandidate <text>", "getStats", "close".
    const QStringList &calls() const { return m_calls; }
    // The candidate texts the connection took, in order.
    const QStringList &candidates() const { return m_candidates; }
    bool closed() const { return m_closed; }
    // The offer or answer text this connection makes: "v=0 offer 3".
    static QString descriptionText(const QString &type, int number);

    // The engine's events, as if they came from the network; they reach the
    // handler even after close, so a test can check that a dropped link ignores them.
    void fireConnectionState(rtc::PeerConnectionState state);
    void fireLocalCandidate(const rtc::IceCandidate &candidate);
    void fireTrack(const QString &kind, std::shared_ptr<rtc::MediaStream> stream);
    // Changes a state without an event.
    void setConnectionState(rtc::PeerConnectionState state) { m_state = state; }
    void setIceGatheringState(rtc::IceGatheringState state) { m_gathering = state; }
    void setStats(std::vector<rtc::RtcStatsReport> reports) { m_stats = std::move(reports); }
    // Tracks of this kind fail to be added.
    void failTracksOfKind(const QString &kind) { m_failingKinds.insert(kind); }

    // The named operation ("createOffer", "setRemoteDescription", ...) waits,
    // after it was recorded, until released.
    void hold(const QString &operation) { m_held.insert(operation); }
    void release(const QString &operation) { m_held.remove(operation); }

private:
    QCoro::Task<> enter(QString call, QString operation);

    const int m_number;
    const channels::ChannelMap m_configuration;
    QStringList m_calls;
    QStringList m_candidates;
    QSet<QString> m_held;
    QSet<QString> m_failingKinds;
    std::optional<rtc::SessionDescription> m_local;
    bool m_hasRemote = false;
    bool m_closed = false;
    rtc::SignalingState m_signaling = rtc::SignalingState::Stable;
    rtc::PeerConnectionState m_state = rtc::PeerConnectionState::New;
    rtc::IceGatheringState m_gathering = rtc::IceGatheringState::Complete;
    std::vector<rtc::RtcStatsReport> m_stats;
    std::function<void(rtc::PeerConnectionState)> m_onState;
    std::function<void(const rtc::IceCandidate &)> m_onCandidate;
    std::function<void(const RemoteTrack &)> m_onTrack;
};

// Makes scripted connections and keeps every one it made, in order.
class ScriptedLinkEngine final : public session::LinkEngine
{
public:
    QCoro::Task<std::shared_ptr<session::LinkConnection>> createPeerConnection(
        channels::ChannelMap configuration) override;

    const std::vector<std::shared_ptr<ScriptedLinkConnection>> &made() const { return m_made; }
    // The last connection made; null before the first.
    std::shared_ptr<ScriptedLinkConnection> last() const { return m_made.empty() ? nullptr : m_made.back(); }
    // Runs while a connection is being made, before it is handed back.
    void setOnCreate(std::function<void()> onCreate) { m_onCreate = std::move(onCreate); }

private:
    std::vector<std::shared_ptr<ScriptedLinkConnection>> m_made;
    std::function<void()> m_onCreate;
};

}  // namespace velmarine::testing

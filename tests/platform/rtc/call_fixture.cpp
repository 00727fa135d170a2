#include "tests/platform/rtc/call_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTimer>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"

namespace velmarine::rtc::testing {

using channels::ChannelList;
using channels::ChannelMap;

namespace {
constexpr int kRelayDelayMs = 30;
}

ChannelMap callConfiguration()
{
    return ChannelMap{{"iceServers", ChannelList{}}, {"sdpSemantics", "unified-plan"}};
}

ChannelMap receiveConstraints()
{
    return ChannelMap{{"offerToReceiveAudio", true}, {"offerToReceiveVideo", true}};
}

QCoro::Task<> openConnection(std::shared_ptr<CallSide> side, std::shared_ptr<CallSide> peer, bool withTracks,
                             Signalling signalling)
{
    auto connection = co_await RtcEngine::shared().createPeerConnection(callConfiguration());
    side->connection = connection;
    side->trackEvents.clear();
    side->connectionStates.clear();
    std::weak_ptr<CallSide> weakSide = side;
    std::weak_ptr<CallSide> weakPeer = peer;
    std::weak_ptr<PeerConnection> weakConnection = connection;
    if (signalling == Signalling::Trickle) {
        connection->setOnIceCandidate([weakPeer, weakConnection](const IceCandidate &candidate) {
            QTimer::singleShot(kRelayDelayMs, [weakPeer, weakConnection, candidate] {
                auto peer = weakPeer.lock();
                // A candidate of a replaced connection is not relayed.
                if (peer && peer->connection && weakConnection.lock())
                    peer->connection->addCandidate(candidate);
            });
        });
    }
    connection->setOnTrack([weakSide](const PeerConnection::TrackEvent &event) {
        if (auto side = weakSide.lock()) {
            side->trackEvents.push_back(event);
            if (event.track->kind() == "video" && !event.streams.empty())
                side->remoteView.setSrcObject(event.streams.front());
        }
    });
    connection->setOnConnectionStateChange([weakSide](PeerConnectionState state) {
        if (auto side = weakSide.lock())
            side->connectionStates.push_back(state);
    });
    if (withTracks) {
        for (const auto &track : side->stream->getAudioTracks())
            co_await connection->addTrack(track, side->stream);
        for (const auto &track : side->stream->getVideoTracks())
            co_await connection->addTrack(track, side->stream);
    }
}

QCoro::Task<> waitForGathering(std::shared_ptr<PeerConnection> connection)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (connection->iceGatheringState() != IceGatheringState::Complete && elapsed.elapsed() < 750) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(50);
        co_await timer;
    }
}

QCoro::Task<SessionDescription> negotiate(std::shared_ptr<CallSide> offerer, std::shared_ptr<CallSide> answerer,
                                          Signalling signalling)
{
    co_await openConnection(offerer, answerer, true, signalling);
    co_await openConnection(answerer, offerer, false, signalling);

    const SessionDescription offer = co_await offerer->connection->createOffer(receiveConstraints());
    co_await offerer->connection->setLocalDescription(offer);
    SessionDescription sentOffer = offer;
    if (signalling == Signalling::GatherWait) {
        co_await waitForGathering(offerer->connection);
        sentOffer = *offerer->connection->localDescription();
    }

    co_await answerer->connection->setRemoteDescription(sentOffer);
    for (const auto &track : answerer->stream->getAudioTracks())
        co_await answerer->connection->addTrack(track, answerer->stream);
    for (const auto &track : answerer->stream->getVideoTracks())
        co_await answerer->connection->addTrack(track, answerer->stream);
    const SessionDescription answer = co_await answerer->connection->createAnswer();
    co_await answerer->connection->setLocalDescription(answer);
    SessionDescription sentAnswer = answer;
    if (signalling == Signalling::GatherWait) {
        co_await waitForGathering(answerer->connection);
        sentAnswer = *answerer->connection->localDescription();
    }
    co_await offerer->connection->setRemoteDescription(sentAnswer);
    co_return sentAnswer;
}

}  // namespace velmarine::rtc::testing

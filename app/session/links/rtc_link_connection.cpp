/*
 * Adapts the engine's peer connection to the interface that the peer links use. Calls go straight
 * to the one connection held here, and its tasks and states come back unchanged. Only setOnTrack()
 * converts something: it reduces the engine's track event to the kind and first stream that the
 * links read. Nothing is cached, so a state or description is read from the engine at the moment
 * of the call.
 */
#include "app/session/links/rtc_link_connection.h"

#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/peer_connection.h"

namespace velmarine::session {

// The engine's own tasks keep their connection alive while they run, so each
// call hands its task on rather than awaiting it here.

RtcLinkConnection::RtcLinkConnection(std::shared_ptr<rtc::PeerConnection> connection)
    : m_connection(std::move(connection))
{
}

QCoro::Task<> RtcLinkConnection::addTrack(std::shared_ptr<rtc::MediaStreamTrack> track,
                                          std::shared_ptr<rtc::MediaStream> stream)
{
    // A plain return, so this is no coroutine and has no frame of its own that would need this
    // object while the task runs. The other task methods do the same.
    return m_connection->addTrack(std::move(track), std::move(stream));
}

QCoro::Task<rtc::SessionDescription> RtcLinkConnection::createOffer(channels::ChannelMap constraints)
{
    return m_connection->createOffer(std::move(constraints));
}

QCoro::Task<rtc::SessionDescription> RtcLinkConnection::createAnswer()
{
    return m_connection->createAnswer();
}

QCoro::Task<> RtcLinkConnection::setLocalDescription(rtc::SessionDescription description)
{
    return m_connection->setLocalDescription(std::move(description));
}

QCoro::Task<> RtcLinkConnection::setRemoteDescription(rtc::SessionDescription description)
{
    return m_connection->setRemoteDescription(std::move(description));
}

std::optional<rtc::SessionDescription> RtcLinkConnection::localDescription() const
{
    return m_connection->localDescription();
}

QCoro::Task<> RtcLinkConnection::addCandidate(rtc::IceCandidate candidate)
{
    return m_connection->addCandidate(std::move(candidate));
}

QCoro::Task<std::vector<rtc::RtcStatsReport>> RtcLinkConnection::getStats()
{
    return m_connection->getStats();
}

QCoro::Task<> RtcLinkConnection::close()
{
    return m_connection->close();
}

rtc::SignalingState RtcLinkConnection::signalingState() const
{
    return m_connection->signalingState();
}

rtc::PeerConnectionState RtcLinkConnection::connectionState() const
{
    return m_connection->connectionState();
}

rtc::IceGatheringState RtcLinkConnection::iceGatheringState() const
{
    return m_connection->iceGatheringState();
}

void RtcLinkConnection::setOnConnectionStateChange(std::function<void(rtc::PeerConnectionState)> handler)
{
    m_connection->setOnConnectionStateChange(std::move(handler));
}

void RtcLinkConnection::setOnIceCandidate(std::function<void(const rtc::IceCandidate &)> handler)
{
    m_connection->setOnIceCandidate(std::move(handler));
}

void RtcLinkConnection::setOnTrack(std::function<void(const RemoteTrack &)> handler)
{
    // An empty handler has to clear the engine's one. Wrapped in the lambda below it would count
    // as set and throw std::bad_function_call at the first track.
    if (!handler) {
        m_connection->setOnTrack({});
        return;
    }
    m_connection->setOnTrack([handler = std::move(handler)](const rtc::PeerConnection::TrackEvent &event) {
        // Without a track there is no kind to report, so the event is dropped.
        if (!event.track)
            return;
        // Further streams of the track are left out. A track without a stream is still reported,
        // with null, and the receiver decides what to do with it.
        handler(RemoteTrack{event.track->kind(), event.streams.empty() ? nullptr : event.streams.front()});
    });
}

}  // namespace velmarine::session

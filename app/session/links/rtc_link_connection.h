/*
 * Puts a shared rtc::PeerConnection behind the LinkConnection interface, so that link code can
 * negotiate, exchange candidates and read states without naming the engine's type. Negotiation
 * steps come back as tasks to await, the state getters answer directly, and the setOn setters take
 * the callbacks for what happens in between.
 */
#pragma once

#include <memory>

#include "app/session/links/link_connection.h"

namespace velmarine::rtc {
class PeerConnection;
}

namespace velmarine::session {

// A peer link's connection over the WebRTC engine.
class RtcLinkConnection final : public LinkConnection
{
public:
    explicit RtcLinkConnection(std::shared_ptr<rtc::PeerConnection> connection);

    QCoro::Task<> addTrack(std::shared_ptr<rtc::MediaStreamTrack> track,
                           std::shared_ptr<rtc::MediaStream> stream) override;
    // By the WebRTC rules an offer or answer takes effect on this side only once it is passed to
    // setLocalDescription().
    QCoro::Task<rtc::SessionDescription> createOffer(channels::ChannelMap constraints) override;
    QCoro::Task<rtc::SessionDescription> createAnswer() override;
    QCoro::Task<> setLocalDescription(rtc::SessionDescription description) override;
    QCoro::Task<> setRemoteDescription(rtc::SessionDescription description) override;
    std::optional<rtc::SessionDescription> localDescription() const override;
    QCoro::Task<> addCandidate(rtc::IceCandidate candidate) override;
    QCoro::Task<std::vector<rtc::RtcStatsReport>> getStats() override;
    QCoro::Task<> close() override;

    rtc::SignalingState signalingState() const override;
    rtc::PeerConnectionState connectionState() const override;
    rtc::IceGatheringState iceGatheringState() const override;

    void setOnConnectionStateChange(std::function<void(rtc::PeerConnectionState)> handler) override;
    void setOnIceCandidate(std::function<void(const rtc::IceCandidate &)> handler) override;
    void setOnTrack(std::function<void(const RemoteTrack &)> handler) override;

    // The engine's connection itself, for what only the engine offers.
    const std::shared_ptr<rtc::PeerConnection> &engineConnection() const { return m_connection; }

private:
    // Shared ownership: whoever copies the pointer from engineConnection() can keep the engine's
    // connection alive after this object is gone.
    std::shared_ptr<rtc::PeerConnection> m_connection;
};

}  // namespace velmarine::session

#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/channels/channel_value.h"
#include "platform/rtc/rtc_states.h"
#include "platform/rtc/rtc_stats_report.h"
#include "platform/rtc/session_description.h"

namespace velmarine::rtc {
class MediaStream;
class MediaStreamTrack;
}  // namespace velmarine::rtc

namespace velmarine::session {

// What a peer link uses of one WebRTC connection: the engine's connection in
// the app, a scripted one where the rules are tested without media. Calls and
// events are on the UI thread; no event comes after close().
class LinkConnection
{
public:
    // A remote track arrived: its kind ("audio" or "video") and the first of
    // its streams, null when it came without one.
    struct RemoteTrack
    {
        QString kind;
        std::shared_ptr<rtc::MediaStream> stream;
    };

    virtual ~LinkConnection() = default;

    virtual QCoro::Task<> addTrack(std::shared_ptr<rtc::MediaStreamTrack> track,
                                   std::shared_ptr<rtc::MediaStream> stream) = 0;
    virtual QCoro::Task<rtc::SessionDescription> createOffer(channels::ChannelMap constraints) = 0;
    virtual QCoro::Task<rtc::SessionDescription> createAnswer() = 0;
    virtual QCoro::Task<> setLocalDescription(rtc::SessionDescription description) = 0;
    virtual QCoro::Task<> setRemoteDescription(rtc::SessionDescription description) = 0;
    virtual std::optional<rtc::SessionDescription> localDescription() const = 0;
    virtual QCoro::Task<> addCandidate(rtc::IceCandidate candidate) = 0;
    // The browser's reports; a remote video track adds an "inbound-rtp" video
    // report with "framesDecoded".
    virtual QCoro::Task<std::vector<rtc::RtcStatsReport>> getStats() = 0;
    virtual QCoro::Task<> close() = 0;

    virtual rtc::SignalingState signalingState() const = 0;
    virtual rtc::PeerConnectionState connectionState() const = 0;
    virtual rtc::IceGatheringState iceGatheringState() const = 0;

    virtual void setOnConnectionStateChange(std::function<void(rtc::PeerConnectionState)> handler) = 0;
    virtual void setOnIceCandidate(std::function<void(const rtc::IceCandidate &)> handler) = 0;
    virtual void setOnTrack(std::function<void(const RemoteTrack &)> handler) = 0;
};

}  // namespace velmarine::session

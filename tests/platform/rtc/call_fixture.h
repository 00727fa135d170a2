#pragma once

#include <QCoroTask>

#include <memory>
#include <vector>

#include "platform/channels/channel_value.h"
#include "platform/rtc/peer_connection.h"
#include "platform/rtc/video_renderer.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::rtc::testing {

// One side of a call in a test: its local stream, its connection, what the
// connection reported and a renderer on the remote stream.
struct CallSide
{
    std::shared_ptr<MediaStream> stream;
    std::shared_ptr<PeerConnection> connection;
    std::vector<PeerConnection::TrackEvent> trackEvents;
    std::vector<PeerConnectionState> connectionStates;
    VideoRenderer remoteView;
};

// How descriptions and candidates travel between the two sides.
enum class Signalling {
    Trickle,     // descriptions at once, candidates one by one as they come
    GatherWait,  // descriptions after gathering completed or 750 ms, no trickle
};

channels::ChannelMap callConfiguration();
channels::ChannelMap receiveConstraints();

// Makes a fresh connection for the side, wires its events (candidates go to
// `peer` after a short delay, as through a relay) and, when withTracks, adds
// the local tracks, audio first.
QCoro::Task<> openConnection(std::shared_ptr<CallSide> side, std::shared_ptr<CallSide> peer, bool withTracks,
                             Signalling signalling);

// offerer -> answerer: the answerer adds its tracks only after the remote
// offer, as the app does. Returns the answer that was sent.
QCoro::Task<SessionDescription> negotiate(std::shared_ptr<CallSide> offerer, std::shared_ptr<CallSide> answerer,
                                          Signalling signalling);

// Until the connection's gathering completes or 750 ms pass.
QCoro::Task<> waitForGathering(std::shared_ptr<PeerConnection> connection);

}  // namespace velmarine::rtc::testing

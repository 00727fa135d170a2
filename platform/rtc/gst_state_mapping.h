#pragma once

#include <gst/webrtc/webrtc.h>

#include "platform/rtc/rtc_states.h"

namespace velmarine::rtc {

// webrtcbin's state enums in the engine's terms.
SignalingState fromGst(GstWebRTCSignalingState state);
PeerConnectionState fromGst(GstWebRTCPeerConnectionState state);
IceConnectionState fromGst(GstWebRTCICEConnectionState state);
IceGatheringState fromGst(GstWebRTCICEGatheringState state);

}  // namespace velmarine::rtc

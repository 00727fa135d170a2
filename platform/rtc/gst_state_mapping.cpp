/*
 * Translates webrtcbin's four state enums into the engine's own, with one overload for each,
 * chosen by the argument's type. Values are matched by name and not cast, so the numbering of the
 * two sides need not agree. The switches have no default label, which lets a compiler warn when an
 * enumerator is left out; a value outside them falls through to the final return and reads as the
 * resting or starting state.
 */
#include "platform/rtc/gst_state_mapping.h"

namespace velmarine::rtc {

// An unknown value reads as Stable, that is, as no offer being negotiated.
SignalingState fromGst(GstWebRTCSignalingState state)
{
    switch (state) {
    case GST_WEBRTC_SIGNALING_STATE_STABLE:
        return SignalingState::Stable;
    case GST_WEBRTC_SIGNALING_STATE_CLOSED:
        return SignalingState::Closed;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER:
        return SignalingState::HaveLocalOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_OFFER:
        return SignalingState::HaveRemoteOffer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_PRANSWER:
        return SignalingState::HaveLocalPranswer;
    case GST_WEBRTC_SIGNALING_STATE_HAVE_REMOTE_PRANSWER:
        return SignalingState::HaveRemotePranswer;
    }
    return SignalingState::Stable;  // a value newer than this code
}

// Disconnected and Failed stay apart: the first can recover by itself, the second lasts unless ICE
// is restarted.
PeerConnectionState fromGst(GstWebRTCPeerConnectionState state)
{
    switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_NEW:
        return PeerConnectionState::New;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        return PeerConnectionState::Connecting;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        return PeerConnectionState::Connected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
        return PeerConnectionState::Disconnected;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        return PeerConnectionState::Failed;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
        return PeerConnectionState::Closed;
    }
    return PeerConnectionState::New;  // a value newer than this code
}

// Connected and Completed both mean a working path, so code that asks whether the link is up has
// to accept both.
IceConnectionState fromGst(GstWebRTCICEConnectionState state)
{
    switch (state) {
    case GST_WEBRTC_ICE_CONNECTION_STATE_NEW:
        return IceConnectionState::New;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CHECKING:
        return IceConnectionState::Checking;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED:
        return IceConnectionState::Connected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED:
        return IceConnectionState::Completed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_FAILED:
        return IceConnectionState::Failed;
    case GST_WEBRTC_ICE_CONNECTION_STATE_DISCONNECTED:
        return IceConnectionState::Disconnected;
    case GST_WEBRTC_ICE_CONNECTION_STATE_CLOSED:
        return IceConnectionState::Closed;
    }
    return IceConnectionState::New;  // a value newer than this code
}

// Complete can be left again: an ICE restart takes the state back to Gathering.
IceGatheringState fromGst(GstWebRTCICEGatheringState state)
{
    switch (state) {
    case GST_WEBRTC_ICE_GATHERING_STATE_NEW:
        return IceGatheringState::New;
    case GST_WEBRTC_ICE_GATHERING_STATE_GATHERING:
        return IceGatheringState::Gathering;
    case GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE:
        return IceGatheringState::Complete;
    }
    return IceGatheringState::New;  // a value newer than this code
}

}  // namespace velmarine::rtc

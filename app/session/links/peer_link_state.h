#pragma once

#include <QString>

#include "platform/rtc/rtc_states.h"

namespace velmarine::session {

// What a call and its session read of one link to a remote peer.
struct PeerLinkState
{
    QString peerId;
    int slot = 1;            // the slot the peer announced when the link was made
    bool connected = false;  // the connection state is connected
    bool hasVideo = false;   // a remote video track arrived with a stream
    rtc::PeerConnectionState connectionState = rtc::PeerConnectionState::New;

    bool connectedWithVideo() const { return connected && hasVideo; }
};

}  // namespace velmarine::session

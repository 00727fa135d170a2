#pragma once

#include <QString>

namespace velmarine::session {

// The connection state of a peer connection, as the engine reports it.
enum class PeerConnectionState { newState, connecting, connected, disconnected, failed, closed };

// What a call and its session read of one link to a remote peer.
struct PeerLinkState
{
    QString peerId;
    int slot = 1;            // the slot the peer announced when the link was made
    bool connected = false;  // the connection state is connected
    bool hasVideo = false;   // a remote video track arrived with a stream
    PeerConnectionState connectionState = PeerConnectionState::newState;

    bool connectedWithVideo() const { return connected && hasVideo; }
};

}  // namespace velmarine::session

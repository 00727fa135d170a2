#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

#include "app/session/call/signal_message.h"
#include "app/session/links/link_connection.h"

namespace velmarine::session {

// The connection to one remote peer and what the call knows of it. Owned by
// the call's links; engine callbacks hold it weakly.
struct PeerLink
{
    std::shared_ptr<LinkConnection> peerConnection;
    int slot = 1;                              // the slot the peer announced when the link was made
    bool connected = false;                    // the connection state is connected
    bool hasVideo = false;                     // a remote video track arrived together with a stream
    bool remoteDescriptionSet = false;         // the remote description was applied
    bool frozen = false;                       // the peer's picture stopped moving
    qint64 lastFrameCount = -1;                // last frame counter the picture watchdog saw
    qint64 lastFrameChangeMs = 0;              // when lastFrameCount last changed, ms since the epoch
    std::vector<rtc::IceCandidate> queuedIce;  // remote candidates that came before the remote description
    qint64 createdMs = 0;                      // ms since the epoch
    qint64 offerMs = 0;                        // the own last offer on this link, 0 when none

    // Local candidates wait until the link's offer or answer went out: the
    // peer drops candidates for a link it does not have yet.
    bool descriptionSent = false;
    std::vector<rtc::IceCandidate> heldLocalIce;
};

}  // namespace velmarine::session

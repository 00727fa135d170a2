#pragma once

#include <QString>

#include <cstdint>

#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "app/session/links/rtc_link_connection.h"
#include "platform/rtc/peer_connection.h"

namespace velmarine::testing {

// Remote video frames decoded on a call's link to that peer, read straight
// from the engine's counter; 0 while there is no link. For calls over the real
// engine only.
inline std::uint64_t framesDecodedFrom(session::RoomCall &call, const QString &peerId)
{
    const auto link = dynamic_cast<session::PeerLinkSet &>(call.peerLinks()).link(peerId);
    if (!link)
        return 0;
    return dynamic_cast<const session::RtcLinkConnection &>(*link->peerConnection).engineConnection()->framesDecoded();
}

}  // namespace velmarine::testing

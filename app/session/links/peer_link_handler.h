#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

#include "app/session/call/signal_message.h"
#include "app/session/links/peer_link_context.h"
#include "app/session/links/peer_link_state.h"

namespace velmarine::session {

struct PeerLink;

// The peer links of one call: one peer connection per remote peer. RoomCall
// filters every message and keeps its own rules (camera flags, participant
// reports, PEER_LEAVE, stop); the negotiation is handed here. Each handler runs
// to its end before the call handles the next message; a handler that throws
// only ends the handling of that message.
class PeerLinkHandler
{
public:
    virtual ~PeerLinkHandler() = default;

    // PEER_JOIN from a peer: the offer rule.
    virtual QCoro::Task<> handleJoin(SignalMessage join) = 0;
    // WEBRTC_OFFER whose "targetId" is absent or this call's: the answer rule.
    virtual QCoro::Task<> handleOffer(SignalMessage offer) = 0;
    // WEBRTC_ANSWER whose "targetId" is this call's.
    virtual QCoro::Task<> handleAnswer(SignalMessage answer) = 0;
    // WEBRTC_ICE whose "targetId" is this call's: the remote candidate.
    virtual QCoro::Task<> handleCandidate(SignalMessage ice) = 0;

    // Takes the peer's link out, then closes its connection; false when it had none.
    virtual QCoro::Task<bool> removeLink(QString peerId) = 0;
    // The links as they stand, ordered by peer id.
    virtual std::vector<PeerLinkState> links() const = 0;
    // The peer's link itself, for what the session keeps on it (the picture
    // watchdog's counters and frozen flag); null when none.
    virtual std::shared_ptr<PeerLink> link(const QString &peerId) const = 0;
};

// Makes the links of a call. The context outlives every handler call the room
// call awaits; engine events that come later must check it through the weak pointer.
using PeerLinkFactory = std::function<std::unique_ptr<PeerLinkHandler>(std::weak_ptr<PeerLinkContext> call)>;

}  // namespace velmarine::session

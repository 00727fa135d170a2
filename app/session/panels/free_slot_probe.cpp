/*
 * Picks a guest's panel from a room's message history. probeFreeSlot() fetches the snapshot and
 * hands its items to freeSlotIn(), which first gathers the readable messages, the newest stamp and
 * the peers to ignore, then marks the recently announced panels as used.
 */
#include "app/session/panels/free_slot_probe.h"

#include <QJsonObject>

#include <array>
#include <optional>
#include <vector>

#include "app/session/call/edge_client.h"
#include "app/session/call/signal_message.h"

namespace velmarine::session {

namespace {
constexpr int kFallbackSlot = 1;
constexpr std::array kGuestSlots{1, 2, 3};
}  // namespace

int freeSlotIn(const QJsonArray &signalItems, const QSet<QString> &ownPeerIds)
{
    std::vector<SignalMessage> messages;
    qint64 newest = 0;
    QSet<QString> ignored = ownPeerIds;
    for (const QJsonValue &item : signalItems) {
        const QJsonObject object = item.toObject();
        // Read before parsing, so even an item that is no valid message moves the window forward.
        newest = std::max(newest, SignalMessage::readTs(object).value_or(0));
        auto message = SignalMessage::fromJson(object);
        if (!message)
            continue;
        if (message->kind() == SignalType::peerLeave)
            ignored.insert(message->senderId);
        messages.push_back(std::move(*message));
    }

    // A second pass is needed because a goodbye may stand later in the list than the announcements
    // it cancels.
    QSet<int> used;
    for (const SignalMessage &message : messages) {
        const SignalType kind = message.kind();
        const bool announces = kind == SignalType::peerJoin || kind == SignalType::webrtcOffer
            || kind == SignalType::webrtcAnswer;
        if (!announces || !message.slotIndex || ignored.contains(message.senderId))
            continue;
        // With the newest stamp at 100000, an announcement at 85001 counts and one at 85000 does
        // not. A missing stamp is taken as 0.
        if (newest - message.ts.value_or(0) >= kFreeSlotWindowMs)
            continue;
        used.insert(*message.slotIndex);
    }
    for (const int slot : kGuestSlots) {
        if (!used.contains(slot))
            return slot;
    }
    return kFallbackSlot;
}

QCoro::Task<int> probeFreeSlot(std::shared_ptr<EdgeClient> edge, QString roomCode, QSet<QString> ownPeerIds)
{
    RoomReply reply;
    try {
        reply = co_await edge->snapshot(roomCode);
    } catch (...) {
        co_return kFallbackSlot;
    }
    co_return freeSlotIn(reply.items, ownPeerIds);
}

}  // namespace velmarine::session

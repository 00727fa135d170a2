#pragma once

#include <QJsonArray>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace velmarine::session {

class EdgeClient;

// A guest's panel: the first of 1, 2, 3 that no one in the room announced
// within the last 15 s of its history. The host's panel 0 is never taken.
//
// The window is counted back from the newest stamp in the list, so the
// computer's own clock plays no part. Announcements of the own earlier calls
// and every message of a peer that said goodbye do not count. A full room
// gives 1 as well: the collision rule moves one of the two later.
inline constexpr qint64 kFreeSlotWindowMs = 15000;

// The rule over the items of a room snapshot.
int freeSlotIn(const QJsonArray &signalItems, const QSet<QString> &ownPeerIds);

// Reads the room's snapshot (4 s at most) and applies freeSlotIn; any failure
// of the request or of its body gives 1.
QCoro::Task<int> probeFreeSlot(std::shared_ptr<EdgeClient> edge, QString roomCode, QSet<QString> ownPeerIds);

}  // namespace velmarine::session

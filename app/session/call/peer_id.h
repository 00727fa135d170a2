#pragma once

#include <QString>

namespace velmarine::session {

// "peer_~" and 7 characters of a-z and 0-9; a new one for every call. Not a
// secret: any member of the room sees it.
QString makePeerId();

// A message id: the sender's peer id, the send time in ms and a random number
// below 99999, joined by underscores.
QString makeMessageId(const QString &peerId, qint64 nowMs);

// Which side of a pair offers: ids compare as byte strings (UTF-8), so both
// sides agree whatever characters a remote id holds.
inline bool peerIdSortsLower(const QString &a, const QString &b)
{
    return a.toUtf8() < b.toUtf8();
}

}  // namespace velmarine::session

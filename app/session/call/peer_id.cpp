/*
 * Builds random peer ids and, from a peer id, message ids, drawing on Qt's shared global
 * generator.
 */
#include "app/session/call/peer_id.h"

#include <QRandomGenerator>

namespace velmarine::session {

namespace {
constexpr char kPeerIdPrefix[] = "peer_~";
constexpr char kPeerIdAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kPeerIdRandomLength = 7;
constexpr int kMessageIdRandomBound = 99999;
}  // namespace

QString makePeerId()
{
    QString id = QString::fromLatin1(kPeerIdPrefix);
    // The terminating NUL is left out: 37 - 1 = 36, and bounded() excludes its limit, so indexes
    // run from 0 to 35.
    constexpr int alphabetSize = sizeof(kPeerIdAlphabet) - 1;
    for (int i = 0; i < kPeerIdRandomLength; ++i)
        id += QLatin1Char(kPeerIdAlphabet[QRandomGenerator::global()->bounded(alphabetSize)]);
    return id;
}

QString makeMessageId(const QString &peerId, qint64 nowMs)
{
    // peer_~abc1234 at 5000 ms with a draw of 42 gives peer_~abc1234_5000_42.
    return QStringLiteral("%1_%2_%3")
        .arg(peerId)
        .arg(nowMs)
        .arg(QRandomGenerator::global()->bounded(kMessageIdRandomBound));
}

}  // namespace velmarine::session

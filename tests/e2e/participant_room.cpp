/*
 * Fills one room of one edge process with participant children and checks the links between them
 * from the JSON state each child reports. enterRoom starts the children in join order and fills
 * members; expectFullMesh, describe and quitAll then walk that list, so enterRoom has to come
 * first and quitAll last. Waits poll a condition under a time limit, and describe supplies the
 * last states as the failure text.
 */
#include "tests/e2e/participant_room.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <map>

#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::e2e {

using namespace std::chrono_literals;
using testing::processEventsUntil;

// folder is declared before edge, so it exists when edgeArgs reads it here. Destruction runs the
// other way: participants first, then the edge, then the folder.
ParticipantRoomTest::ParticipantRoomTest()
    : edge{edge::test::EdgeProcess::Options{edgeArgs(folder), {}}}
{
}

void ParticipantRoomTest::SetUp()
{
    ASSERT_TRUE(edge.started()) << edge.standardError().toStdString();
}

void ParticipantRoomTest::enterRoom(int count)
{
    // Three participants get 500, 700 and 900, so a tone tells whose voice is heard.
    QList<int> tones;
    for (int i = 0; i < count; ++i)
        tones << 500 + 200 * i;
    const QString room = testing::newRoomCode();
    for (int i = 0; i < count; ++i) {
        const QString own = folder.filePath(QStringLiteral("participant%1").arg(i));
        QDir().mkpath(own);
        QList<int> others = tones;
        // Leaves the tones to listen for: with three participants, the one at index 1 gets 500 and
        // 900, not its own 700.
        others.removeAt(i);
        // A guest comes once the host has every earlier one, so that each
        // finds the panels before it taken.
        ASSERT_TRUE(processEventsUntil([&] { return i < 2 || members.front()->connectedPeers() == i - 1; }, 35s))
            << describe().toStdString();
        members.push_back(std::make_unique<ParticipantProcess>(own, edge.port(), room, i == 0, tones[i], others));
        // An error line ends the wait too, so a child that fails early is reported with its own
        // text rather than after 20 s.
        ASSERT_TRUE(
            processEventsUntil([&] { return members.back()->started() || !members.back()->errors().isEmpty(); }, 20s));
        ASSERT_TRUE(members.back()->errors().isEmpty()) << members.back()->errors().join('\n').toStdString();
    }
}

void ParticipantRoomTest::expectFullMesh()
{
    // Keyed by viewer and sender. It lives outside the lambda because the baseline has to survive
    // from one poll to the next.
    std::map<std::pair<int, int>, qint64> firstFrames;
    const auto meshed = [&] {
        for (std::size_t a = 0; a < members.size(); ++a) {
            for (std::size_t b = 0; b < members.size(); ++b) {
                if (a == b)
                    continue;
                const QJsonObject peer = members[a]->peer(members[b]->peerId());
                const qint64 frames = peer.value("framesDecoded").toInteger(-1);
                if (!peer.value("connected").toBool() || frames <= 0)
                    return false;
                // try_emplace keeps the first positive count seen and ignores later ones. With a
                // baseline of 12 the pair passes at 22, so a picture that froze after a few frames
                // fails, and no pair can pass on the poll that first sees it.
                auto &first = firstFrames.try_emplace({int(a), int(b)}, frames).first->second;
                const double level = members[a]
                                         ->state()
                                         .value("toneLevels")
                                         .toObject()
                                         .value(QString::number(members[b]->tone()))
                                         .toDouble();
                if (frames < first + 10 || level < 0.02 || peer.value("audioTracks").toInt() < 1)
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(processEventsUntil(meshed, 35s)) << describe().toStdString();

    // Each shows its own live picture under its own card.
    for (const auto &member : members) {
        const int slot = member->state().value("slot").toInt();
        const QJsonObject own = member->state().value("panels").toArray().at(slot).toObject();
        EXPECT_TRUE(own.value("live").toBool()) << describe().toStdString();
        EXPECT_EQ(own.value("name").toString(), member->name());
        EXPECT_EQ(own.value("title").toString(), member->title());
    }
}

QString ParticipantRoomTest::describe() const
{
    QString text;
    for (const auto &member : members)
        text += QString::fromUtf8(QJsonDocument(member->state()).toJson(QJsonDocument::Compact)) + '\n';
    return text;
}

void ParticipantRoomTest::quitAll()
{
    // Both are needed: the exit code shows how the process ended, the bye that it answered before
    // ending.
    for (const auto &member : members) {
        EXPECT_EQ(member->quit(), 0);
        EXPECT_TRUE(member->saidBye());
    }
}

}  // namespace velmarine::e2e

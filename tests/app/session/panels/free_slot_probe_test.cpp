// The panel a guest takes when it joins: the rule over a room snapshot's
// contents, and the snapshot request's failures, over a scripted HTTP layer.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include "app/core/room_code.h"
#include "app/session/call/edge_client.h"
#include "app/session/panels/free_slot_probe.h"
#include "tests/app/session/scripted_http_client.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using testing::blockingWait;
using testing::ScriptedHttpClient;

// The choice of a guest's panel is tested in two layers, followed by the check of a typed room
// code. freeSlotIn gets hand-built signal lists, so the rule runs without any HTTP, while
// probeFreeSlot goes through an EdgeClient over a scripted client that fixes the reply and records
// the request. Stamps are set relative to kNewest, so no case depends on the real time.
constexpr qint64 kNewest = 1'700'000'100'000;
const QString kOwnOld = QStringLiteral("peer_~own0001");
const QString kHost = QStringLiteral("peer_~host001");
const QString kA = QStringLiteral("peer_~aaaaaaa");
const QString kB = QStringLiteral("peer_~bbbbbbb");

// Without a slot the slotIndex key is left out altogether, which is how the leaves and the join
// without a panel are made.
QJsonObject item(const char *type, const QString &sender, qint64 ts, std::optional<int> slot = std::nullopt)
{
    QJsonObject object{{"type", type}, {"senderId", sender}, {"ts", ts}};
    if (slot)
        object.insert("slotIndex", *slot);
    return object;
}

struct SnapshotCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    // A plain JSON array, so a case can also hold an item that is no object, such as the number 7.
    QJsonArray signalItems;
    int expected;
};

class FreeSlotRuleTest : public ::testing::TestWithParam<SnapshotCase>
{ };

// The window is 15000 ms, its far end excluded: a join stamped kNewest - 15000 no longer holds
// panel 1, so the result is 1, while one stamped kNewest - 14999 does, and with panel 2 held as
// well the result is 3. When panels 1, 2 and 3 are all held the answer falls back to 1.
TEST_P(FreeSlotRuleTest, TakesTheFirstGuestPanelNoOneHolds)
{
    // kOwnOld is passed as an own id in every case, but only OwnEarlierCallDoesNotBlock has an
    // item from it.
    EXPECT_EQ(freeSlotIn(GetParam().signalItems, {kOwnOld}), GetParam().expected);
}

// Each case that tests an ignored announcement adds a live one on panel 2, so
// that counting the ignored one would give 3, not 1.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, FreeSlotRuleTest,
    ::testing::Values(
        SnapshotCase{"EmptyRoom", {}, 1}, SnapshotCase{"OnlyTheHostsJoin", {item("PEER_JOIN", kHost, kNewest, 0)}, 1},
        SnapshotCase{
            "OnePanelHeld", {item("PEER_JOIN", kHost, kNewest - 100, 0), item("PEER_JOIN", kA, kNewest, 1)}, 2},
        SnapshotCase{"OffersAndAnswersAnnounceToo",
                     {item("WEBRTC_OFFER", kA, kNewest, 1), item("WEBRTC_ANSWER", kB, kNewest, 2)},
                     3},
        SnapshotCase{"FullRoomGivesOne",
                     {item("PEER_JOIN", kHost, kNewest, 1), item("PEER_JOIN", kA, kNewest - 14000, 2),
                      item("WEBRTC_OFFER", kB, kNewest, 3)},
                     1},
        SnapshotCase{"OldAnnouncementDoesNotBlock",
                     {item("PEER_JOIN", kA, kNewest - 15000, 1), item("PEER_JOIN", kB, kNewest, 2)},
                     1},
        SnapshotCase{"RecentAnnouncementBlocks",
                     {item("PEER_JOIN", kA, kNewest - 14999, 1), item("PEER_JOIN", kB, kNewest, 2)},
                     3},
        SnapshotCase{"WindowCountsBackFromTheNewestStampNotTheOrder",
                     {item("PEER_JOIN", kB, kNewest, 2), item("PEER_JOIN", kA, kNewest - 20000, 1)},
                     1},
        SnapshotCase{"LeaverDoesNotBlock",
                     {item("PEER_JOIN", kA, kNewest - 500, 1), item("PEER_JOIN", kB, kNewest - 400, 2),
                      item("PEER_LEAVE", kA, kNewest)},
                     1},
        SnapshotCase{"LeaveBeforeALaterJoinStillIgnoresThatSender",
                     {item("PEER_LEAVE", kA, kNewest - 500), item("PEER_JOIN", kA, kNewest, 1),
                      item("PEER_JOIN", kB, kNewest, 2)},
                     1},
        SnapshotCase{"OwnEarlierCallDoesNotBlock",
                     {item("PEER_JOIN", kOwnOld, kNewest, 1), item("PEER_JOIN", kB, kNewest, 2)},
                     1},
        SnapshotCase{"CandidatesAndCameraStatesDoNotAnnounce",
                     {item("WEBRTC_ICE", kA, kNewest, 1), item("CAMERA_STATE", kA, kNewest, 1),
                      item("PEER_JOIN", kB, kNewest, 2)},
                     1},
        SnapshotCase{
            "JoinWithoutSlotDoesNotBlock", {item("PEER_JOIN", kA, kNewest), item("PEER_JOIN", kB, kNewest, 2)}, 1},
        SnapshotCase{
            "MalformedItemsAreSkipped",
            {QJsonValue(7), QJsonObject{{"type", "PEER_JOIN"}, {"slotIndex", 1}}, item("PEER_JOIN", kA, kNewest, 1)},
            2}),
    [](const ::testing::TestParamInfo<SnapshotCase> &info) { return std::string(info.param.name); });

struct ReplyCase
{
    const char *name;
    net::HttpResponse response;
};

class FreeSlotProbeTest : public ::testing::TestWithParam<ReplyCase>
{ };

// A room with panels 1 and 2 held, so that reading it would give 3.
const QByteArray kHeldRoom =
    QJsonDocument(
        QJsonObject{{"signals", QJsonArray{item("PEER_JOIN", kA, kNewest, 1), item("PEER_JOIN", kB, kNewest, 2)}}})
        .toJson();

// An empty room gives 1 as well, so the server error carries kHeldRoom: using the body in spite of
// status 500 would give 3.
TEST_P(FreeSlotProbeTest, AnyFailureGivesPanelOne)
{
    // The lambda needs no capture because GetParam is static and returns the value of the running
    // case.
    auto http = std::make_shared<ScriptedHttpClient>([](const net::HttpRequest &) { return GetParam().response; });
    auto edge = std::make_shared<EdgeClient>(http, QUrl(QStringLiteral("http://edge.test")));
    EXPECT_EQ(blockingWait(probeFreeSlot(edge, QStringLiteral("ROOM42"), {})), 1);
}

// The replies fail at successive steps: the status, the JSON parse, the top-level type (an array),
// and the type of signals (a number). The last case is a refused request.
INSTANTIATE_TEST_SUITE_P(Replies, FreeSlotProbeTest,
                         ::testing::Values(ReplyCase{"ServerError", ScriptedHttpClient::reply(500, kHeldRoom)},
                                           ReplyCase{"NotJson", ScriptedHttpClient::reply(200, "<html>busy</html>")},
                                           ReplyCase{"NotAnObject", ScriptedHttpClient::reply(200, "[1,2,3]")},
                                           ReplyCase{"SignalsNotAList",
                                                     ScriptedHttpClient::reply(200, R"({"signals": 3})")},
                                           ReplyCase{"Refused", ScriptedHttpClient::refused()}),
                         [](const ::testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

TEST(FreeSlotProbe, ReadsTheRoomSnapshotWithinFourSeconds)
{
    auto http = std::make_shared<ScriptedHttpClient>(
        [](const net::HttpRequest &) { return ScriptedHttpClient::reply(200, kHeldRoom); });
    auto edge = std::make_shared<EdgeClient>(http, QUrl(QStringLiteral("http://edge.test")));

    EXPECT_EQ(blockingWait(probeFreeSlot(edge, QStringLiteral("ROOM42"), {})), 3);
    // An assertion, because the next lines index the first request. It also shows that one good
    // reply is not followed by a second request.
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(http->requests()[0].url.toString(), QStringLiteral("http://edge.test/api/room/ROOM42"));
    // Only the deadline set on the request is compared, so the test itself does not wait for it.
    EXPECT_EQ(http->requests()[0].deadline, std::chrono::milliseconds(4000));
}

// The code a user types to join passes the join field's rule before it names a room.
TEST(JoinCode, IsTrimmedUpperCasedAndChecked)
{
    using core::joinCodeFromText;
    // Four characters are left after trimming, the shortest length accepted here; the six of the
    // next line are the longest.
    EXPECT_EQ(joinCodeFromText(QStringLiteral("  ab3d ")), QStringLiteral("AB3D"));
    EXPECT_EQ(joinCodeFromText(QStringLiteral("abcdef")), QStringLiteral("ABCDEF"));
    // "abc" and the trimmed " ab " are too short and "abcdefg" is too long. The others, apart from
    // the empty text, have four to six characters and so fail for a character: an inner space, a
    // letter outside ASCII, or a sign with a meaning in URLs. fromUtf8 is needed for the non-ASCII
    // one.
    for (const char *refused : {"abc", " ab ", "abcdefg", "ab/cd", "AB CD", "ab%2F", "ab?c=1", "ÄBCD", ""})
        EXPECT_FALSE(joinCodeFromText(QString::fromUtf8(refused))) << refused;
}

}  // namespace
}  // namespace velmarine::session

// The call's rules on a manual clock, over a scripted HTTP layer: timing, filters,
// the walk over malformed items, online state, ICE list and stop. The same call
// against the real edge service is in room_call_edge_test.cpp.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include <tuple>

#include "app/session/call/room_call.h"
#include "tests/app/session/links/recording_peer_links.h"
#include "tests/app/session/manual_call_clock.h"
#include "tests/app/session/scripted_http_client.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using testing::blockingWait;
using testing::ManualCallClock;
using testing::RecordingPeerLinks;
using testing::ScriptedHttpClient;

constexpr qint64 kEdgeStart = 1'700'000'000'000;  // a whole second, as a Date header has
const QString kRoom = QStringLiteral("ROOM42");
const QString kPeerB = QStringLiteral("peer_~bbbbbbb");
const QString kPeerC = QStringLiteral("peer_~ccccccc");

// The C locale gives English day and month names whatever the computer's settings. Milliseconds
// are cut off, so 1700000000999 yields the same text as 1700000000000, and a start worked out from
// it can be up to a second off.
QByteArray httpDate(qint64 ms)
{
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// A ts of 0 leaves the key out altogether. A test that wants a literal 0 in the message puts it
// into the extra fields, which are otherwise kept unless they name the type or the sender.
QJsonObject incoming(const QString &type, const QString &sender, qint64 ts, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("type"), type);
    extra.insert(QStringLiteral("senderId"), sender);
    if (ts != 0)
        extra.insert(QStringLiteral("ts"), ts);
    return extra;
}

SignalMessage parsed(const QJsonObject &object)
{
    auto message = SignalMessage::fromJson(object);
    // A plain EXPECT, since a function that returns a value cannot use ASSERT. A message that does
    // not parse is marked as a failure, and the test goes on with an empty one.
    EXPECT_TRUE(message);
    return message.value_or(SignalMessage{});
}

// Plays the edge for the calls under test. Each request lands in respond(), which reads the fields
// below at that moment, so a test changes the edge's behaviour by setting a field before it
// advances the clock or polls. What the calls report back is collected in the lists and counters
// at the end, which are shared by all calls of one test.
class RoomCallTest : public ::testing::Test
{
protected:
    RoomCallTest()
    {
        // The handler uses the fixture through this pointer, so no request may be answered after
        // the fixture is gone.
        http = std::make_shared<ScriptedHttpClient>([this](const net::HttpRequest &r) { return respond(r); });
    }
    // Delayed replies still owed hold their calls alive; they land before the
    // fixture they answer from goes.
    ~RoomCallTest() override
    {
        velmarine::testing::processEventsUntil([this] { return http->inFlight() == 0; });
    }

    net::HttpResponse respond(const net::HttpRequest &request)
    {
        // Checked before everything else: a refused connection has no status and no Date header,
        // so the call can neither count it as a reply nor read a time from it.
        if (edgeDown)
            return ScriptedHttpClient::refused();
        // The edge's time is the manual clock plus an offset, so it moves on with advance(). With
        // the offset at 0 both sides agree.
        const QList<QPair<QByteArray, QByteArray>> date{{"Date", httpDate(clock->nowMs() + edgeAheadMs)}};
        if (request.url.path() == QLatin1String("/api/ice-servers"))
            return iceDown ? ScriptedHttpClient::reply(503, "{}", date) : ScriptedHttpClient::reply(200, iceBody, date);
        // Must come before the check for a cursor: a POST goes to the room's address without
        // "since=" and would otherwise be answered as a snapshot.
        if (request.method == "POST")
            return ScriptedHttpClient::reply(200, R"({"ok":true})", date);
        if (!request.url.query().contains(QLatin1String("since="))) {
            // The room's snapshot, read once as the call connects.
            return snapshotDown
                ? ScriptedHttpClient::refused()
                : ScriptedHttpClient::reply(200, QJsonDocument(QJsonObject{{"signals", snapshot}}).toJson(), date);
        }
        const QByteArray body = QJsonDocument(QJsonObject{{"signals", nextPoll}}).toJson();
        // The items are handed out to one poll only. They are used up even when pollStatus makes
        // that reply an error, so a later poll does not bring them back.
        nextPoll = {};
        return ScriptedHttpClient::reply(pollStatus, body, date);
    }

    std::shared_ptr<RoomCall> makeCall(int ownSlot = 0)
    {
        RoomCall::Params params;
        params.onOnline = [this](bool online) { onlineReports.push_back(online); };
        // The set itself is shared, not a copy, so ids added after the call was created still
        // count.
        params.ignoredSenders = ownPeerIds;
        params.cameraOn = true;
        params.roomCode = kRoom;
        params.ownSlot = ownSlot;
        params.participant = Participant{"Ana", "Host", "ana@example.org"};
        params.onPeersChanged = [this] { ++peersChangedCount; };
        params.onParticipant = [this](int slot, const Participant &p, const QString &peer) {
            participants.emplace_back(slot, p, peer);
        };
        RoomCall::Services services;
        services.edge = std::make_shared<EdgeClient>(http, QUrl(QStringLiteral("http://edge.test")));
        services.clock = clock;
        // Each new call writes its own recorder here, so in a test with several calls the pointer
        // refers to the one made last.
        services.linkFactory = RecordingPeerLinks::factory(&links);
        auto call = RoomCall::create(std::move(params), std::move(services));
        // Leaves the id behind for later calls of the same test, which then ignore whatever this
        // one has sent.
        ownPeerIds->insert(call->ownPeerId());
        return call;
    }

    // By the time this returns, the ICE list and the snapshot have been asked for and the first
    // poll has gone out, all at the clock's present time. The manual clock does not move
    // meanwhile.
    std::shared_ptr<RoomCall> connectedCall(int ownSlot = 0)
    {
        auto call = makeCall(ownSlot);
        blockingWait(call->connect());
        return call;
    }

    // Covers the signals of all calls in the test since it began and does not tell senders apart,
    // so tests with more than one call compare counts before and after.
    std::vector<QJsonObject> posted(const char *type) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonObject &signal : http->postedSignals()) {
            if (signal.value("type").toString() == QLatin1String(type))
                out.push_back(signal);
        }
        return out;
    }

    // Polls only: the snapshot read at connect has no cursor.
    int roomPolls() const
    {
        int count = 0;
        for (const auto &request : http->requests()) {
            // A POST goes to the same address, so the method is checked as well as the path.
            if (request.method == "GET" && request.url.path().endsWith(QStringLiteral("/api/room/") + kRoom)
                && request.url.query().contains(QLatin1String("since=")))
                ++count;
        }
        return count;
    }

    // Read anew on each request and by makeCall(), so a test may replace the clock, provided it
    // does so before it makes a call.
    std::shared_ptr<ManualCallClock> clock = std::make_shared<ManualCallClock>(kEdgeStart);
    std::shared_ptr<ScriptedHttpClient> http;
    RecordingPeerLinks *links = nullptr;
    std::shared_ptr<QSet<QString>> ownPeerIds = std::make_shared<QSet<QString>>();

    bool edgeDown = false;
    bool iceDown = false;
    qint64 edgeAheadMs = 0;
    int pollStatus = 200;
    // Handed to the next poll that reaches the edge, then emptied.
    QJsonArray nextPoll;
    // Unlike the poll items, this stays in place and is given to each call that connects.
    QJsonArray snapshot;
    bool snapshotDown = false;
    QByteArray iceBody = R"({"iceServers":[{"urls":["stun:127.0.0.1:3478"]}],"provider":"test"})";

    std::vector<bool> onlineReports;
    int peersChangedCount = 0;
    std::vector<std::tuple<int, Participant, QString>> participants;
};

TEST_F(RoomCallTest, AnnouncesAfter450MsThenEvery5sUntilALinkHasVideo)
{
    const auto call = connectedCall(2);
    EXPECT_EQ(roomPolls(), 1) << "the first poll goes out at once";

    clock->advance(449ms);
    EXPECT_TRUE(posted("PEER_JOIN").empty());
    // Brings the clock to exactly 450 ms; the step before stopped 1 ms short, so the two together
    // fix the moment of the first announcement.
    clock->advance(1ms);
    ASSERT_EQ(posted("PEER_JOIN").size(), 1u);
    const QJsonObject join = posted("PEER_JOIN").front();
    EXPECT_EQ(join.value("slotIndex").toInt(), 2);
    EXPECT_EQ(join.value("cameraOn").toBool(), true);
    EXPECT_EQ(join.value("participant").toObject().value("name").toString(), "Ana");
    EXPECT_EQ(join.value("senderId").toString(), call->ownPeerId());

    // 450 + 4550 = 5000 ms: the second announcement is due 5 s after the start, not 5 s after the
    // first one. The next poll would be at 5.2 s, which is why the count is still 4.
    clock->advance(4550ms);  // t = 5 s
    EXPECT_EQ(posted("PEER_JOIN").size(), 2u);
    EXPECT_EQ(roomPolls(), 4) << "polls at 0, 1.3, 2.6 and 3.9 s";

    blockingWait(call->handleSignal(parsed(incoming("PEER_JOIN", kPeerB, kEdgeStart + 5000))));
    // The two flags after the slot say whether the link is connected and whether it has video. The
    // call needs both before it goes quiet.
    links->setLink({kPeerB, 1, true, false, rtc::PeerConnectionState::Connected});
    clock->advance(5000ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), 3u) << "connected without video still announces";

    links->setLink({kPeerB, 1, true, true, rtc::PeerConnectionState::Connected});
    // Long enough for 12 announcements at 5 s each, had the call gone on.
    clock->advance(60000ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), 3u) << "a connected pair stays quiet";

    // The video flag is still set here, so it is the lost connection alone that starts the
    // announcing again.
    links->setLink({kPeerB, 1, false, true, rtc::PeerConnectionState::Disconnected});
    clock->advance(5000ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), 4u) << "announcing starts again when no link has video";
}

TEST_F(RoomCallTest, AMeshKeepsAnnouncingUntilEveryPresentPeerHasALinkWithVideo)
{
    const auto call = connectedCall();
    clock->advance(450ms);
    // Handling a join is what makes a peer count as present, with or without a link. One working
    // link is then no longer enough to go quiet.
    blockingWait(call->handleSignal(parsed(incoming("PEER_JOIN", kPeerB, 0))));
    blockingWait(call->handleSignal(parsed(incoming("PEER_JOIN", kPeerC, 0))));
    links->setLink({kPeerB, 1, true, true, rtc::PeerConnectionState::Connected});

    clock->advance(4550ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), 2u) << "C is in the room without a working link";

    links->setLink({kPeerC, 2, true, true, rtc::PeerConnectionState::Connected});
    // Ends at t = 65 s, the moment at which C's link fails below.
    clock->advance(60000ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), 2u) << "every link works: quiet";

    // Long after C's last message its link fails while B's still works.
    links->failLink(kPeerC);
    // C's last message is over a minute old here. It counts as present again because its link has
    // just gone, so the announcement at 70 s is made.
    clock->advance(5000ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), 3u) << "the pair that lost its link must meet again";

    // C never comes back: this side gives up 30 s after the link went.
    clock->advance(60000ms);
    // The link failed at 65 s, so C counts as present up to 95 s. That gives announcements at 75,
    // 80, 85, 90 and 95 s, and none at 100 s or later.
    const size_t afterGivingUp = posted("PEER_JOIN").size();
    EXPECT_EQ(afterGivingUp, 3u + 5u) << "announces at 75 to 95 s, while C counts as present";
    clock->advance(30000ms);
    EXPECT_EQ(posted("PEER_JOIN").size(), afterGivingUp);
}

TEST_F(RoomCallTest, FiltersOwnIgnoredOldAndRepeatedMessages)
{
    const auto call = connectedCall();
    // The age cases below are worked out from kEdgeStart, so they hold only if the call's start is
    // exactly that.
    ASSERT_EQ(call->startMs(), kEdgeStart);
    const QString earlierCall = QStringLiteral("peer_~earlier");
    ownPeerIds->insert(earlierCall);  // the session adds to the shared set after construction
    // Lets the first announcement go out, so that an id the call made itself is there to be sent
    // back to it.
    clock->advance(450ms);
    const QString ownJoinId = posted("PEER_JOIN").front().value("id").toString();

    const auto withId = [](const QString &id) { return QJsonObject{{"id", id}}; };
    // Each case has a sender of its own, so the list of handled senders shows which ones got
    // through. The age limit is inclusive: 8000 ms before the start passes and 8001 ms does not. A
    // ts that is 0 or absent gives no age to judge by and passes.
    const std::vector<std::tuple<const char *, QJsonObject>> sent{
        {"own", incoming("PEER_JOIN", call->ownPeerId(), 0)},
        {"an earlier call of this session", incoming("PEER_JOIN", earlierCall, 0)},
        {"more than 8 s before the start", incoming("PEER_JOIN", "peer_~x1", kEdgeStart - 8001)},
        {"8 s before the start", incoming("PEER_JOIN", "peer_~x2", kEdgeStart - 8000)},
        {"ts 0", incoming("PEER_JOIN", "peer_~x3", 0, QJsonObject{{"ts", 0}})},
        {"no ts", incoming("PEER_JOIN", "peer_~x4", 0)},
        {"first with its id", incoming("PEER_JOIN", "peer_~x5", 0, withId("dup-1"))},
        {"repeated id", incoming("PEER_JOIN", "peer_~x6", 0, withId("dup-1"))},
        {"id of an own message", incoming("PEER_JOIN", "peer_~x7", 0, withId(ownJoinId))},
        {"no id", incoming("PEER_JOIN", "peer_~x8", 0)},
        {"no id again", incoming("PEER_JOIN", "peer_~x8", 0)},
    };
    for (const auto &[what, object] : sent)
        blockingWait(call->handleSignal(parsed(object)));

    // x6 is dropped although its sender is new, because a repeated id alone decides. x8 appears
    // twice, since messages without an id cannot be recognised as repeats.
    EXPECT_EQ(links->sendersOf("join"),
              (QStringList{"peer_~x2", "peer_~x3", "peer_~x4", "peer_~x5", "peer_~x8", "peer_~x8"}));
}

TEST_F(RoomCallTest, ReportsCardsAndHandsNegotiationOnByTarget)
{
    const auto call = connectedCall();
    const QString me = call->ownPeerId();
    const QJsonObject card{{"name", "Bo"}, {"title", "Guest"}, {"contact", ""}};
    const QJsonObject sdp{{"type", "offer"}, {"sdp", "v=0"}};
    const QJsonObject candidate{{"candidate", "candidate:1"}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}};
    const auto to = [&](const QString &target, QJsonObject extra) {
        extra.insert("targetId", target);
        return extra;
    };
    // An offer without a target is meant for everyone and is handed on, while a candidate without
    // a target is dropped. Messages aimed at someone else reach no handler, but an offer among
    // them still reports its card.
    const std::vector<QJsonObject> sent{
        incoming("WEBRTC_OFFER", kPeerB, 0, {{"slotIndex", 1}, {"participant", card}, {"sdp", sdp}}),
        incoming("WEBRTC_OFFER", kPeerB, 0, to(me, {{"sdp", sdp}})),
        incoming("WEBRTC_OFFER", kPeerC, 0, to("peer_~someone", {{"slotIndex", 2}, {"participant", card}})),
        incoming("WEBRTC_ANSWER", kPeerB, 0, to(me, {{"slotIndex", 1}})),
        incoming("WEBRTC_ANSWER", kPeerC, 0, to("peer_~someone", {})),
        incoming("WEBRTC_ICE", kPeerB, 0, to(me, {{"candidate", candidate}})),
        incoming("WEBRTC_ICE", kPeerC, 0, to("peer_~someone", {{"candidate", candidate}})),
        incoming("WEBRTC_ICE", kPeerC, 0, {{"candidate", candidate}}),
        incoming("CAMERA_STATE", kPeerC, 0, {{"slotIndex", 3}, {"participant", card}}),
        incoming("SOMETHING_NEW", kPeerC, 0, {}),
    };
    for (const QJsonObject &object : sent)
        blockingWait(call->handleSignal(parsed(object)));

    // B's two offers are the one without a target and the one aimed at this call; C's was for
    // another peer.
    EXPECT_EQ(links->sendersOf("offer"), (QStringList{kPeerB, kPeerB}));
    EXPECT_EQ(links->sendersOf("answer"), QStringList{kPeerB});
    EXPECT_EQ(links->sendersOf("candidate"), QStringList{kPeerB});
    // Nothing after B's candidate in the list is handed on, so the last handled message must be
    // that one.
    const auto &handedOver = links->handled().back().message.candidate;
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->candidate, "candidate:1");
    EXPECT_EQ(handedOver->sdpMid, QString("0"));
    EXPECT_EQ(handedOver->sdpMLineIndex, 0);
    // Offers report the card whatever their target; a camera state never does.
    ASSERT_EQ(participants.size(), 2u);
    EXPECT_EQ(participants[0], std::make_tuple(1, Participant{"Bo", "Guest", ""}, kPeerB));
    EXPECT_EQ(participants[1], std::make_tuple(2, Participant{"Bo", "Guest", ""}, kPeerC));
}

TEST_F(RoomCallTest, TracksCameraFlagsAndLeavingPeers)
{
    const auto call = connectedCall();
    const auto handle = [&](const QString &type, const QString &sender, QJsonObject extra = {}) {
        blockingWait(call->handleSignal(parsed(incoming(type, sender, 0, std::move(extra)))));
    };

    // The flag may come with a camera state, a join or an offer, and these feed the same set. A
    // report is made only when the set changes, which the counts below follow step by step.
    handle("CAMERA_STATE", kPeerB, {{"cameraOn", false}});
    EXPECT_EQ(call->cameraOffPeers(), QSet<QString>{kPeerB});
    EXPECT_EQ(peersChangedCount, 1);
    handle("PEER_JOIN", kPeerB, {{"cameraOn", false}});
    EXPECT_EQ(peersChangedCount, 1) << "a repeated state reports nothing";
    // Text in place of a bool must leave B in the set. Read as false or as true, it would hide a
    // mistake in the message behind a valid state.
    handle("CAMERA_STATE", kPeerB, {{"cameraOn", "no"}});
    EXPECT_EQ(peersChangedCount, 1) << "not a bool: no change";
    handle("WEBRTC_OFFER", kPeerB, {{"cameraOn", true}});
    EXPECT_TRUE(call->cameraOffPeers().isEmpty());
    EXPECT_EQ(peersChangedCount, 2);

    handle("CAMERA_STATE", kPeerC, {{"cameraOn", false}});
    EXPECT_EQ(peersChangedCount, 3);
    // The camera flag of a leaving peer is cleared, so it cannot linger for someone who is no
    // longer there.
    handle("PEER_LEAVE", kPeerC);
    EXPECT_TRUE(call->cameraOffPeers().isEmpty());
    EXPECT_EQ(peersChangedCount, 3) << "a peer without a link leaves silently";
    for (const auto &handled : links->handled())
        EXPECT_NE(handled.message.kind(), SignalType::peerLeave) << "PEER_LEAVE goes to no negotiation handler";

    links->setLink({kPeerB, 1, true, true, rtc::PeerConnectionState::Connected});
    const int before = peersChangedCount;
    handle("PEER_LEAVE", kPeerB);
    // C is in the list too: removal is asked for whether or not there is a link, and only the
    // report depends on one.
    EXPECT_EQ(links->removed(), (QStringList{kPeerC, kPeerB}));
    EXPECT_TRUE(call->links().empty());
    EXPECT_EQ(peersChangedCount, before + 1);
}

TEST_F(RoomCallTest, GoesOfflineOnlyAfterMoreThan5sWithoutAReply)
{
    const auto call = connectedCall();  // the first poll replies at t = 0
    edgeDown = true;
    clock->advance(4999ms);  // failing polls at 1.3, 2.6 and 3.9 s
    // Polled by hand because the timer's polls fall at multiples of 1.3 s and would miss the
    // limit. The last reply came at t = 0, so these three polls see gaps of 4999, 5000 and 5001
    // ms, and only the last one is over the limit.
    blockingWait(call->pollSignals());
    clock->advance(1ms);
    blockingWait(call->pollSignals());
    EXPECT_TRUE(onlineReports.empty()) << "5 s exactly is not yet offline";
    clock->advance(1ms);
    blockingWait(call->pollSignals());
    EXPECT_EQ(onlineReports, std::vector<bool>{false});
    clock->advance(10000ms);
    EXPECT_EQ(onlineReports, std::vector<bool>{false}) << "reported once";
    EXPECT_FALSE(call->isOnline());

    // A 500 is a reply: online again, but its body is not read.
    edgeDown = false;
    pollStatus = 500;
    // The item would be a valid join in a 200 reply, so the empty list of handled messages shows
    // that the error's body was ignored.
    nextPoll = QJsonArray{incoming("PEER_JOIN", kPeerB, kEdgeStart + 15000)};
    blockingWait(call->pollSignals());
    EXPECT_EQ(onlineReports, (std::vector<bool>{false, true}));
    EXPECT_TRUE(links->handled().empty());

    // From here neither the timers nor a direct setOnline() may report, even though the edge is
    // down for longer than the limit.
    blockingWait(call->stop());
    edgeDown = true;
    clock->advance(20000ms);
    call->setOnline(false);
    EXPECT_EQ(onlineReports, (std::vector<bool>{false, true})) << "nothing after stop";
}

TEST_F(RoomCallTest, FetchesTheIceListAgainAfter15sUntilItLoads)
{
    iceDown = true;
    const auto call = connectedCall();
    const auto iceGets = [&] { return http->countGets("/api/ice-servers"); };
    EXPECT_EQ(iceGets(), 1);
    EXPECT_FALSE(call->iceLoaded());
    // Until a list has loaded, the call offers the built-in servers, so a failed request never
    // leaves it with none.
    EXPECT_EQ(call->iceServers(), RoomCall::defaultIceServers());
    const QJsonArray defaultUrls = RoomCall::defaultIceServers().front().value("urls").toArray();
    EXPECT_EQ(defaultUrls.size(), 2);

    // The retry has no timer of its own but rides on the polls. The poll at 11 x 1.3 = 14.3 s is
    // too early, and the one at 12 x 1.3 = 15.6 s is the first that is late enough.
    clock->advance(15000ms);  // polls up to 14.3 s
    EXPECT_EQ(iceGets(), 1);
    clock->advance(600ms);  // the poll at 15.6 s
    EXPECT_EQ(iceGets(), 2);

    iceDown = false;
    iceBody = R"({"iceServers":[],"provider":"none"})";  // an empty list is no list
    // The wait counts from the last attempt: after the one at 15.6 s, the poll at 29.9 s is still
    // too early and the one at 31.2 s asks again.
    clock->advance(15600ms);
    EXPECT_EQ(iceGets(), 3);
    EXPECT_FALSE(call->iceLoaded());

    // The 7 is not an object and is left out, so one server remains of the two entries.
    iceBody = R"({"iceServers":[{"urls":"turn:127.0.0.1:3478","username":"u","credential":"c"},7],"provider":"x"})";
    clock->advance(15600ms);
    EXPECT_EQ(iceGets(), 4);
    ASSERT_TRUE(call->iceLoaded());
    ASSERT_EQ(call->iceServers().size(), 1);
    EXPECT_EQ(call->iceServers().front().value("username").toString(), "u");
    // Once a list has loaded, it is not asked for again.
    clock->advance(60000ms);
    EXPECT_EQ(iceGets(), 4);
}

TEST_F(RoomCallTest, PollsAndIceRequestsNeverOverlap)
{
    iceDown = true;
    const auto call = connectedCall();
    // Set after connecting, so only the requests below are slow enough to be caught in flight.
    http->setDelay(50ms);
    const int pollsBefore = roomPolls();
    // Kept without waiting, so its request is still open when the second poll comes.
    auto first = call->pollSignals();
    blockingWait(call->pollSignals());
    EXPECT_EQ(roomPolls(), pollsBefore + 1) << "the second poll returned at once";
    blockingWait(std::move(first));
    blockingWait(call->pollSignals());
    EXPECT_EQ(roomPolls(), pollsBefore + 2) << "and the flag is cleared afterwards";

    auto fetching = call->fetchIceServers();
    // Returns without a request because one is under way. The total of 2 below is the one from
    // connect() and the one just started.
    blockingWait(call->fetchIceServers());
    blockingWait(std::move(fetching));
    EXPECT_EQ(http->countGets("/api/ice-servers"), 2);
}

TEST_F(RoomCallTest, DropsMalformedItemsAndHandlesTheGoodOnesAfterThem)
{
    const auto call = connectedCall();
    // Bad items stand between good ones, so a walk that ended at the first bad item would lose the
    // rest. Wrong types, numbers out of range, a missing sender and items that are not objects are
    // each dropped alone. A card with a wrong type costs only the card: good003's join is still
    // handled.
    const QJsonArray items = QJsonDocument::fromJson(R"([
        {"type":7,"senderId":"peer_~bad0001","ts":1700000000100},
        {"type":"PEER_JOIN","senderId":"peer_~good001","ts":1700000000101},
        {"type":"PEER_JOIN","senderId":"peer_~bad0002","ts":"1700000000102"},
        {"type":"PEER_JOIN","senderId":"peer_~good002","ts":1700000000103},
        {"type":"PEER_JOIN","senderId":"peer_~bad0003","ts":1700000000104,"slotIndex":1e300},
        "not an object",
        {"type":"PEER_JOIN","senderId":"peer_~good003","ts":1700000000105,"participant":{"name":["x"]},"slotIndex":1},
        {"type":"PEER_JOIN","senderId":"peer_~bad0004","ts":1700000000106,"slotIndex":"NaN"},
        null,
        {"type":"PEER_JOIN","ts":1700000000107},
        {"type":"PEER_JOIN","senderId":"peer_~fail001","ts":1700000000108},
        {"type":"WEBRTC_ICE","senderId":"peer_~bad0005","ts":1700000000109,"targetId":"x",
         "candidate":{"candidate":"c","sdpMLineIndex":1e30}},
        {"type":"PEER_JOIN","senderId":"peer_~good004","ts":1700000000110}
    ])")
                                 .array();
    // Text that fails to parse gives an empty array, and the test would then feed the call
    // nothing; the count rules that out.
    ASSERT_EQ(items.size(), 13);
    nextPoll = items;
    // The handler records this join and then fails, which must not keep good004, further down the
    // same reply, from being handled.
    links->failNextFrom("peer_~fail001");
    blockingWait(call->pollSignals());

    EXPECT_EQ(links->sendersOf("join"),
              (QStringList{"peer_~good001", "peer_~good002", "peer_~good003", "peer_~fail001", "peer_~good004"}));
    EXPECT_TRUE(participants.empty()) << "a card that is not all strings is not reported";
    // The stamp of the last item, so dropped and failed items before it are not fetched again by
    // the next poll.
    EXPECT_EQ(call->sinceCursor(), 1700000000110);
    EXPECT_TRUE(call->isOnline());

    blockingWait(call->pollSignals());
    EXPECT_TRUE(http->requests().back().url.query().endsWith("since=1700000000110"))
        << http->requests().back().url.toString().toStdString();
}

TEST_F(RoomCallTest, StopSaysGoodbyeOnlyWhenSomeoneIsThere)
{
    const auto alone = connectedCall();
    blockingWait(alone->stop());
    EXPECT_TRUE(posted("PEER_LEAVE").empty());
    // Taken after the stop; the clock then runs for 20 s, in which a call still running would poll
    // 15 times.
    const int polls = roomPolls();
    clock->advance(20000ms);
    EXPECT_EQ(roomPolls(), polls) << "no timer runs after stop";
    EXPECT_TRUE(posted("PEER_JOIN").empty());
    // Calls that come late, after the stop, must do nothing quietly; only connect() treats it as
    // an error and throws.
    alone->announceJoin();
    alone->sendCameraState(false);
    blockingWait(alone->handleSignal(parsed(incoming("PEER_JOIN", kPeerB, 0))));
    EXPECT_TRUE(http->postedSignals().empty());
    EXPECT_TRUE(links->handled().empty());
    EXPECT_THROW(blockingWait(alone->connect()), std::logic_error);

    const auto call = connectedCall();
    // One link works and one is still being set up. The goodbye is sent once to the whole room,
    // not once for each peer, and both links are removed.
    links->setLink({kPeerB, 1, true, true, rtc::PeerConnectionState::Connected});
    links->setLink({kPeerC, 2, false, false, rtc::PeerConnectionState::Connecting});
    const int reportsBefore = peersChangedCount;
    blockingWait(call->stop());
    ASSERT_EQ(posted("PEER_LEAVE").size(), 1u);
    // The goodbye has a shorter deadline than the 8 s of an ordinary signal, so a slow edge holds
    // up the stop for less time.
    EXPECT_EQ(http->requests().back().deadline, 2000ms);
    EXPECT_EQ(links->removed(), (QStringList{kPeerB, kPeerC}));
    EXPECT_TRUE(call->links().empty());
    // The peers vanish because of this side's own stop, so their removal is not reported.
    EXPECT_EQ(peersChangedCount, reportsBefore);
}

TEST_F(RoomCallTest, AStopWhileConnectingIsFinalAndStartsNothing)
{
    // Set before the connect, so the reply to its first request is still owed when stop() is
    // called.
    http->setDelay(50ms);
    const auto call = makeCall();
    EXPECT_EQ(call->state(), RoomCall::State::created);
    auto connecting = call->connect();
    EXPECT_EQ(call->state(), RoomCall::State::connecting);
    call->setOnline(false);  // not running yet: nothing to report
    // The connect resumes only after this. It must see that the call has stopped and start neither
    // the polls nor the announcements.
    blockingWait(call->stop());
    blockingWait(std::move(connecting));
    EXPECT_EQ(call->state(), RoomCall::State::stopped);

    clock->advance(20000ms);
    EXPECT_EQ(roomPolls(), 0) << "no timer started after the ICE list came";
    EXPECT_TRUE(posted("PEER_JOIN").empty());
    call->setOnline(false);
    EXPECT_TRUE(onlineReports.empty());
    // A setOnline() before the call runs or after its stop is ignored altogether, so the flag
    // keeps its first value.
    EXPECT_TRUE(call->isOnline());
    EXPECT_THROW(blockingWait(call->connect()), std::logic_error);

    // The stop was final for that one call only; a new call in the same room connects as usual,
    // even with delayed replies.
    const auto running = connectedCall();
    EXPECT_EQ(running->state(), RoomCall::State::online);
}

TEST_F(RoomCallTest, SendsWithIdsAndItsOwnSenderButNeverATimestamp)
{
    const auto call = connectedCall();
    SignalMessage offer = SignalMessage::ofType(SignalType::webrtcOffer);
    // Sender and timestamp are filled in by hand to show that the send replaces the one and leaves
    // out the other.
    offer.senderId = QStringLiteral("peer_~forged0");
    offer.ts = 5;
    offer.targetId = kPeerB;
    blockingWait(call->sendSignal(offer));
    // An id given by the caller is kept. Without one the call makes its own, as in the first send.
    offer.id = QStringLiteral("given-id");
    blockingWait(call->sendSignal(offer));

    const net::HttpRequest &request = http->requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url.toString(), "http://edge.test/api/room/ROOM42");
    EXPECT_EQ(request.contentType, "application/json");
    EXPECT_EQ(request.deadline, 8000ms);
    const auto offers = posted("WEBRTC_OFFER");
    ASSERT_EQ(offers.size(), 2u);
    // The manual clock has not moved, so the time inside the generated id is still kEdgeStart.
    EXPECT_TRUE(offers[0].value("id").toString().startsWith(call->ownPeerId() + "_1700000000000_"));
    EXPECT_EQ(offers[1].value("id").toString(), "given-id");
    for (const QJsonObject &o : offers) {
        EXPECT_EQ(o.value("senderId").toString(), call->ownPeerId());
        // Receivers compare timestamps in the edge's time, so a sender's own clock must not get
        // into the message.
        EXPECT_FALSE(o.contains("ts"));
    }

    // Neither call returns anything to wait for; the requests are already recorded when they
    // return.
    call->sendCameraState(false);
    call->updateParticipant(Participant{"Ana B", "Co-host", ""});
    const auto joins = posted("PEER_JOIN");
    // The clock still stands at 0, before the first announcement, so this one join comes from
    // updateParticipant(). It must carry the camera state set just before it.
    ASSERT_EQ(joins.size(), 1u);
    // The default of true makes a missing key fail the check, where a default of false would let
    // it pass.
    EXPECT_EQ(joins[0].value("cameraOn").toBool(true), false);
    EXPECT_EQ(joins[0].value("participant").toObject().value("name").toString(), "Ana B");
    ASSERT_EQ(posted("CAMERA_STATE").size(), 1u);
    EXPECT_EQ(posted("CAMERA_STATE")[0].value("cameraOn").toBool(true), false);
}

struct Skew
{
    qint64 localAheadMs;
    // Whether the difference is large enough for the call to shift its start to the edge's time;
    // small ones are left alone.
    bool corrected;
};

class RoomCallSkewTest : public RoomCallTest, public ::testing::WithParamInterface<Skew>
{ };

TEST_P(RoomCallSkewTest, CountsTheStartInTheEdgesTimeWhenTheClocksDisagree)
{
    // The offset of the edge cancels that of the local clock, so the edge's time is kEdgeStart in
    // each case. Both must be set before the call is made, as connecting is what compares the
    // clocks.
    clock = std::make_shared<ManualCallClock>(kEdgeStart + GetParam().localAheadMs);
    edgeAheadMs = -GetParam().localAheadMs;
    const auto call = connectedCall();

    // At 20 s the start moves to the edge's time. At 1.5 s it stays at the local time, since a
    // Date header in whole seconds is too coarse to correct so little.
    const qint64 expectedStart = GetParam().corrected ? kEdgeStart : kEdgeStart + GetParam().localAheadMs;
    // The Date header has whole seconds; the estimate lies within one of them.
    EXPECT_NEAR(double(call->startMs()), double(expectedStart), 1000.0);
    // The first cursor reaches back 8 s, the same span that the age filter lets through.
    EXPECT_EQ(call->sinceCursor(), call->startMs() - 8000);
    EXPECT_TRUE(http->requests().back().url.query().endsWith(QString::number(call->sinceCursor())));

    // A peer that joined 3 s before us (edge time) is still met.
    nextPoll = QJsonArray{incoming("PEER_JOIN", kPeerB, kEdgeStart - 3000)};
    // One poll interval, enough for the next poll to fetch the join.
    clock->advance(1300ms);
    EXPECT_EQ(links->sendersOf("join"), QStringList{kPeerB});
}

INSTANTIATE_TEST_SUITE_P(Clocks, RoomCallSkewTest,
                         ::testing::Values(Skew{20000, true}, Skew{-20000, true}, Skew{1500, false}, Skew{0, false}));

}  // namespace
}  // namespace velmarine::session

namespace velmarine::session {
namespace {

// Own ids have the same "peer_~" prefix, so the characters after it decide the order. Digits sort
// before lower-case letters and "z" sorts last, which puts an own id of such characters between
// these two.
const QString kLowestPeer = QStringLiteral("peer_~0000000");
const QString kHighestPeer = QStringLiteral("peer_~zzzzzzz");

TEST_F(RoomCallTest, ANewcomerMeetsQuietPeersThroughTheSnapshotsJoins)
{
    // Long before this call: B and C joined, C left again; a join of this
    // session's earlier call is there too.
    const qint64 longAgo = kEdgeStart - 5 * 60 * 1000;
    // The join is five minutes old, far beyond the 8 s that handleSignal() allows, so joins from
    // the snapshot must be exempt from the age limit. Its card has only a name, which is enough to
    // be reported.
    const QJsonObject joinB = incoming(
        "PEER_JOIN", kPeerB, longAgo,
        QJsonObject{{"id", "b-join"}, {"slotIndex", 1}, {"participant", QJsonObject{{"name", "Bo"}}}});
    ownPeerIds->insert(QStringLiteral("peer_~earlier"));
    // Only B should be met: C left after joining, the last join is from an ignored id, and the
    // candidate belongs to a negotiation that is long over.
    snapshot = QJsonArray{joinB, incoming("PEER_JOIN", kPeerC, longAgo + 1, QJsonObject{{"id", "c-join"}}),
                          incoming("WEBRTC_ICE", kPeerB, longAgo + 2, QJsonObject{{"id", "b-ice"}}),
                          incoming("PEER_LEAVE", kPeerC, longAgo + 3, QJsonObject{{"id", "c-leave"}}),
                          incoming("PEER_JOIN", "peer_~earlier", longAgo + 4, QJsonObject{{"id", "old-self"}})};
    nextPoll = QJsonArray{joinB};  // a join recent enough for the poll too is handled once
    const auto call = connectedCall();
    EXPECT_EQ(links->sendersOf("join"), QStringList{kPeerB});
    ASSERT_EQ(participants.size(), 1u);
    EXPECT_EQ(std::get<2>(participants.front()), kPeerB);

    // Without a snapshot the call still starts.
    snapshotDown = true;
    // The snapshot only helps to find quiet peers sooner, so its failure must neither throw from
    // connect() nor stop the polling.
    const auto second = connectedCall();
    EXPECT_FALSE(second->isStopped());
    EXPECT_EQ(roomPolls(), 2) << "each call polled once at start";
}

TEST_F(RoomCallTest, AQuietConnectedCallAnswersAJoinFromALowerPeerItHasNoLinkWith)
{
    struct Case
    {
        const char *what;
        QString sender;
        bool linkedToSender;
        // When false, the link to B exists but has neither connection nor video, so the call goes
        // on announcing by its timer.
        bool quiet;  // connected with video to someone, so no longer announcing
        std::size_t answers;
    };
    // Of two peers without a link, the one with the higher id waits for the other's offer. A quiet
    // call facing a lower newcomer must therefore answer with a join, or the newcomer would never
    // learn of it. Towards a higher newcomer it makes the offer itself.
    const std::vector<Case> cases = {
        {"a lower newcomer without a link is answered at once", kLowestPeer, false, true, 1},
        {"a higher newcomer gets an offer instead", kHighestPeer, false, true, 0},
        {"a lower peer with a link already has what it needs", kLowestPeer, true, true, 0},
        {"a call still announcing needs no extra join", kLowestPeer, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto call = connectedCall();
        // Lets the first announcement go out before the count is taken, so it cannot be mistaken
        // for an answer.
        clock->advance(450ms);
        links->setLink({kPeerB, 1, c.quiet, c.quiet, rtc::PeerConnectionState::Connected});
        if (c.linkedToSender)
            links->setLink({c.sender, 2, false, false, rtc::PeerConnectionState::Connecting});
        const std::size_t before = posted("PEER_JOIN").size();
        blockingWait(call->handleSignal(parsed(incoming("PEER_JOIN", c.sender, 0))));
        // The clock has not moved since the count was taken, so a further join can only be the
        // answer.
        EXPECT_EQ(posted("PEER_JOIN").size() - before, c.answers);
        // The cases share one clock, so a call left running would go on announcing and add its
        // joins to the next case's count.
        blockingWait(call->stop());
    }
}

}  // namespace
}  // namespace velmarine::session

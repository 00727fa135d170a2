// Room calls against the real velmarine-edge binary on a loopback port: meeting,
// targeted messages, repeated ids, cursor paging, PEER_LEAVE at stop, the online
// state across an edge restart, and computers whose clocks are off.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include <tuple>

#include "app/session/call/room_call.h"
#include "platform/net/network_http_client.h"
#include "tests/app/session/counting_http_client.h"
#include "tests/app/session/links/recording_peer_links.h"
#include "tests/app/session/relaxed_edge_args.h"
#include "tests/edge/edge_process.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using edge::test::EdgeProcess;
using testing::blockingWait;
using testing::CountingHttpClient;
using testing::processEventsUntil;
using testing::RecordingPeerLinks;

// The room-code limit stops guessing from one address; every test here makes rooms.

// The computer's clock, off by a fixed amount.
class SkewedClock final : public CallClock
{
public:
    explicit SkewedClock(qint64 aheadMs)
        : m_aheadMs(aheadMs)
    {
    }
    // Only the reading of the time is shifted. Timers go to the system clock unchanged, so a
    // skewed member still polls and announces at the normal pace.
    qint64 nowMs() const override { return m_system->nowMs() + m_aheadMs; }
    std::unique_ptr<CallTimer> start(std::chrono::milliseconds interval, bool repeating,
                                     std::function<void()> tick) override
    {
        return m_system->start(interval, repeating, std::move(tick));
    }

private:
    std::shared_ptr<CallClock> m_system = CallClock::system();
    qint64 m_aheadMs;
};

// One app in the room: its call, its links and what its call reported.
struct Member
{
    std::shared_ptr<RoomCall> call;
    // Filled in by the link factory while the call is created; the member only borrows it and must
    // not delete it.
    RecordingPeerLinks *links = nullptr;
    std::vector<bool> online;
    int peersChanged = 0;
    std::vector<std::tuple<int, Participant, QString>> participants;

    // The id is asked of the call each time, so it can be used only once member() has created the
    // call.
    QString id() const { return call->ownPeerId(); }
    bool handled(const QString &handler, const QString &sender) const
    {
        return links->sendersOf(handler).contains(sender);
    }
};

// The message gets no id here; a test that needs a fixed one, such as the repeated id below, sets
// it on the result.
SignalMessage iceTo(const QString &target, const QString &text)
{
    SignalMessage ice = SignalMessage::ofType(SignalType::webrtcIce);
    ice.targetId = target;
    ice.slotIndex = 0;
    ice.candidate = rtc::IceCandidate{text, QStringLiteral("0"), 0};
    return ice;
}

// Keeps the order of handling and any duplicates, so comparing the result with a list checks order
// and once-only delivery together.
QStringList candidatesFrom(const Member &member, const QString &sender)
{
    QStringList texts;
    for (const auto &handled : member.links->handled()) {
        if (handled.handler == "candidate" && handled.message.senderId == sender)
            texts.append(handled.message.candidate->candidate);
    }
    return texts;
}

class RoomCallEdgeTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs against an
    // edge that did not start.
    void SetUp() override { ASSERT_TRUE(edge->started()) << edge->standardError().toStdString(); }

    // Uses the port remembered from the first edge process, so the address stays the same when a
    // test replaces that process.
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)); }

    // The members live until the end of the test, which stops their calls.
    Member *member(int slot, const QString &name, std::shared_ptr<CallClock> clock = CallClock::system(),
                   std::shared_ptr<net::HttpClient> http = net::NetworkHttpClient::create())
    {
        // The callbacks and the link factory below keep the member's raw address. Holding members
        // by unique_ptr keeps that address valid when the vector grows.
        members.push_back(std::make_unique<Member>());
        Member *raw = members.back().get();
        RoomCall::Params params;
        params.onOnline = [raw](bool online) { raw->online.push_back(online); };
        params.ignoredSenders = std::make_shared<QSet<QString>>();
        params.cameraOn = true;
        params.roomCode = room;
        params.ownSlot = slot;
        params.participant = Participant{name, QStringLiteral("Title of ") + name, QString()};
        params.onPeersChanged = [raw] { ++raw->peersChanged; };
        params.onParticipant = [raw](int s, const Participant &p, const QString &peer) {
            raw->participants.emplace_back(s, p, peer);
        };
        RoomCall::Services services;
        services.edge = std::make_shared<EdgeClient>(std::move(http), baseUrl());
        services.clock = std::move(clock);
        services.linkFactory = RecordingPeerLinks::factory(&raw->links);
        // The call is created but not connected. It can already send signals, yet it neither polls
        // nor announces itself until connect() is called.
        raw->call = RoomCall::create(std::move(params), std::move(services));
        return raw;
    }

    // Returns only after connect() has finished, so the room is already being polled when the
    // caller gets the member.
    Member *connected(int slot, const QString &name, std::shared_ptr<CallClock> clock = CallClock::system(),
                      std::shared_ptr<net::HttpClient> http = net::NetworkHttpClient::create())
    {
        Member *m = member(slot, name, std::move(clock), std::move(http));
        blockingWait(m->call->connect());
        return m;
    }

    // Asks the edge itself through a separate client and without a cursor, so the answer does not
    // depend on what a member has seen or filtered.
    QJsonArray snapshot() const
    {
        const EdgeClient client(net::NetworkHttpClient::create(), baseUrl());
        return blockingWait(client.snapshot(room)).items;
    }

    void TearDown() override
    {
        // Runs before the fixture's fields are destroyed, so a call that says goodbye still finds
        // the edge object there. Calls that a test has stopped itself are skipped.
        for (const auto &m : members) {
            if (!m->call->isStopped())
                blockingWait(m->call->stop());
        }
    }

    static EdgeProcess::Options edgeOptions(QStringList extraArgs = {})
    {
        EdgeProcess::Options options;
        // The extra arguments come after the relaxed defaults; the restart test uses them to ask
        // for a fixed port.
        options.args = testing::kRelaxedEdgeArgs + extraArgs;
        return options;
    }

    // Must stay declared before the port, whose initializer reads it, and before the members,
    // which are destroyed in reverse order and so go first.
    std::unique_ptr<EdgeProcess> edge = std::make_unique<EdgeProcess>(edgeOptions());
    quint16 port = edge->port();
    QString room = testing::newRoomCode();
    std::vector<std::unique_ptr<Member>> members;
};

TEST_F(RoomCallEdgeTest, TwoCallsMeetWithinOnePollAndReportEachOthersCard)
{
    // Polls are counted, not timed: the host must handle the guest's first
    // PEER_JOIN in the first poll that starts after the edge took it.
    const auto hostHttp = std::make_shared<CountingHttpClient>(net::NetworkHttpClient::create());
    const auto guestHttp = std::make_shared<CountingHttpClient>(net::NetworkHttpClient::create());
    int hostPolls = 0;
    // -1 means "not seen yet" in both variables, so the hooks below record only the first join and
    // later announcements leave the value alone.
    int hostPollsAtFirstJoin = -1;
    int hostPollsWhenHandled = -1;
    // Counted when the request starts. The snapshot read at connect has no "since=" and is left
    // out.
    hostHttp->setOnStart([&](const net::HttpRequest &r) { hostPolls += r.url.query().startsWith("since=") ? 1 : 0; });
    // Recorded when the guest's POST is done, at which point the edge has taken the join; a poll
    // started after that must be able to see it.
    guestHttp->setOnDone([&](const net::HttpRequest &r) {
        if (hostPollsAtFirstJoin < 0 && r.body.contains("\"PEER_JOIN\""))
            hostPollsAtFirstJoin = hostPolls;
    });

    const auto host = connected(0, "Ana", CallClock::system(), hostHttp);
    const auto guest = connected(1, "Bo", CallClock::system(), guestHttp);
    // Installed after connect() because it needs the guest's id. That is early enough, since a
    // call announces itself only 450 ms after it starts.
    host->links->setOnHandled([&](const RecordingPeerLinks::Handled &h) {
        if (hostPollsWhenHandled < 0 && h.handler == "join" && h.message.senderId == guest->id())
            hostPollsWhenHandled = hostPolls;
    });

    ASSERT_TRUE(processEventsUntil(
        [&] { return host->handled("join", guest->id()) && guest->handled("join", host->id()); }, 15s));
    ASSERT_GE(hostPollsAtFirstJoin, 0);
    ASSERT_GE(hostPollsWhenHandled, hostPollsAtFirstJoin);
    // If 3 polls had started when the join was taken, it may be handled with the count at 3, by a
    // poll already under way, or at 4, by the next one. A count of 5 would mean that a poll missed
    // it.
    EXPECT_LE(hostPollsWhenHandled, hostPollsAtFirstJoin + 1);
    // Searches instead of comparing the whole list, because a repeated announcement may report the
    // same card again.
    EXPECT_NE(std::find(host->participants.begin(), host->participants.end(),
                        std::make_tuple(1, Participant{"Bo", "Title of Bo", ""}, guest->id())),
              host->participants.end());
    EXPECT_NE(std::find(guest->participants.begin(), guest->participants.end(),
                        std::make_tuple(0, Participant{"Ana", "Title of Ana", ""}, host->id())),
              guest->participants.end());
    EXPECT_FALSE(host->handled("join", host->id())) << "its own echo is dropped";
    EXPECT_EQ(host->online, std::vector<bool>{}) << "online from the start, nothing to report";
    // The cursor begins 8 s before the start, so a value past the start shows that it has moved on
    // with received messages.
    EXPECT_TRUE(host->call->sinceCursor() > host->call->startMs()) << "the cursor follows the edge's stamps";
}

TEST_F(RoomCallEdgeTest, TargetedMessagesReachOnlyTheirPeerAndOnlyOnce)
{
    const auto a = connected(0, "Ana");
    const auto b = connected(1, "Bo");
    const auto c = connected(2, "Cy");

    SignalMessage offer = SignalMessage::ofType(SignalType::webrtcOffer);
    offer.cameraOn = true;
    offer.targetId = b->id();
    offer.slotIndex = 0;
    offer.participant = a->call->participant();
    offer.sdp = rtc::SessionDescription{"offer", "v=0\r\n"};
    // A copy of the offer, so it also carries the sender's card, slot and camera flag; only type,
    // target and description differ.
    SignalMessage answer = offer;
    answer.type = SignalMessage::typeName(SignalType::webrtcAnswer);
    answer.targetId = c->id();
    answer.sdp = rtc::SessionDescription{"answer", "v=0\r\n"};
    SignalMessage repeated = iceTo(b->id(), "candidate:repeated");
    // A fixed id in place of a generated one, so that the two sends below are the same message to
    // the receiver.
    repeated.id = a->id() + QStringLiteral("_1_1");

    // Each send is awaited before the next one starts, so the edge gets them in this order.
    blockingWait(a->call->sendSignal(offer));
    blockingWait(a->call->sendSignal(answer));
    blockingWait(a->call->sendSignal(iceTo(b->id(), "candidate:for-b")));
    blockingWait(a->call->sendSignal(iceTo("peer_~nobody0", "candidate:for-nobody")));
    blockingWait(a->call->sendSignal(repeated));
    blockingWait(a->call->sendSignal(repeated));
    // The last message to each peer is a marker: once it has been handled, whatever was sent to
    // that peer before it has been handled or dropped, and the lists can be compared.
    blockingWait(a->call->sendSignal(iceTo(b->id(), "candidate:last")));
    blockingWait(a->call->sendSignal(iceTo(c->id(), "candidate:last")));

    ASSERT_TRUE(processEventsUntil(
        [&] {
            return candidatesFrom(*b, a->id()).contains("candidate:last")
                && candidatesFrom(*c, a->id()).contains("candidate:last");
        },
        15s));
    // "repeated" was sent twice and stands here once; the candidate for an unknown peer shows up
    // nowhere.
    EXPECT_EQ(candidatesFrom(*b, a->id()), (QStringList{"candidate:for-b", "candidate:repeated", "candidate:last"}));
    EXPECT_EQ(candidatesFrom(*c, a->id()), QStringList{"candidate:last"});
    EXPECT_EQ(b->links->sendersOf("offer"), QStringList{a->id()});
    EXPECT_TRUE(c->links->sendersOf("offer").isEmpty());
    EXPECT_EQ(c->links->sendersOf("answer"), QStringList{a->id()});
    EXPECT_TRUE(b->links->sendersOf("answer").isEmpty());
    EXPECT_TRUE(candidatesFrom(*a, a->id()).isEmpty());
    // The offer carried a card: both others learn a's slot, whoever it was for.
    const auto cardFromA = std::make_tuple(0, a->call->participant(), a->id());
    EXPECT_NE(std::find(c->participants.begin(), c->participants.end(), cardFromA), c->participants.end());
}

TEST_F(RoomCallEdgeTest, TheCursorPagesThroughMoreThanOneReply)
{
    const auto listener = connected(1, "Ana");
    const auto talker = member(0, "Bo");  // only sends

    QStringList sent;
    for (int i = 0; i < 230; ++i) {
        sent.append(QStringLiteral("candidate:%1").arg(i));
        // Waiting for each send keeps the edge's order equal to the order in the list.
        blockingWait(talker->call->sendSignal(iceTo(listener->id(), sent.back())));
    }
    // Waits for at least 230, so duplicates also end the wait and then fail the exact comparison
    // instead of running into the time limit.
    ASSERT_TRUE(processEventsUntil([&] { return candidatesFrom(*listener, talker->id()).size() >= 230; }, 20s))
        << candidatesFrom(*listener, talker->id()).size();
    // One more poll after the last message gives a wrongly repeated page the chance to show up.
    blockingWait(listener->call->pollSignals());
    EXPECT_EQ(candidatesFrom(*listener, talker->id()), sent) << "each once, in order";
}

TEST_F(RoomCallEdgeTest, StopSaysGoodbyeOnlyToARoomWithPeers)
{
    const auto a = connected(0, "Ana");
    const auto b = connected(1, "Bo");
    const auto loner = member(2, "Cy");
    ASSERT_TRUE(processEventsUntil([&] { return a->handled("join", b->id()) && b->handled("join", a->id()); }, 15s));
    // The recorder makes no real connections, so the links are planted by hand. stop() looks at
    // them to decide whether there is anyone to say goodbye to.
    a->links->setLink({b->id(), 1, true, true, rtc::PeerConnectionState::Connected});
    b->links->setLink({a->id(), 0, true, true, rtc::PeerConnectionState::Connected});
    const int reportsBefore = b->peersChanged;

    blockingWait(a->call->stop());
    EXPECT_EQ(a->links->removed(), QStringList{b->id()});
    // This side has to learn of the departure through its own poll of the edge.
    ASSERT_TRUE(processEventsUntil([&] { return b->links->removed().contains(a->id()); }, 15s));
    EXPECT_TRUE(b->call->links().empty());
    EXPECT_EQ(b->peersChanged, reportsBefore + 1);

    // This call has no links, so its stop must leave no message in the room; the count below would
    // otherwise be 2.
    blockingWait(loner->call->stop());
    int leaves = 0;
    for (const QJsonValue &item : snapshot()) {
        if (item.toObject().value("type") == "PEER_LEAVE") {
            ++leaves;
            EXPECT_EQ(item.toObject().value("senderId").toString(), a->id());
        }
    }
    EXPECT_EQ(leaves, 1);
}

TEST_F(RoomCallEdgeTest, StopDuringConnectStartsNoTimer)
{
    const auto early = member(0, "Ana");
    // The connect is started but not awaited, so the stop below comes while it is still waiting
    // for a reply.
    auto connecting = early->call->connect();  // waits for the ICE list
    blockingWait(early->call->stop());
    // The interrupted connect must end normally. Only a new connect() on the stopped call throws.
    blockingWait(std::move(connecting));
    EXPECT_THROW(blockingWait(early->call->connect()), std::logic_error);

    const auto witness = connected(1, "Bo");
    // The condition is never true, so this runs the event loop for the full 2 s. That covers the
    // announcement at 450 ms and the poll at 1.3 s which a call still running would make.
    processEventsUntil([] { return false; }, 2s);  // past the first announce and a poll
    QStringList senders;
    for (const QJsonValue &item : snapshot())
        senders.append(item.toObject().value("senderId").toString());
    // Shows that the wait was long enough for an announcement; without it, the missing early id
    // would prove nothing.
    EXPECT_TRUE(senders.contains(witness->id())) << "the witness's own announce is there";
    EXPECT_FALSE(senders.contains(early->id()));
}

TEST_F(RoomCallEdgeTest, GoesOfflineWhenTheEdgeStopsAndOnlineWhenItReturns)
{
    const auto a = connected(0, "Ana");
    edge->terminate();
    // Offline is reported only after more than 5 s without a reply, so the limit has to be well
    // above that.
    ASSERT_TRUE(processEventsUntil([&] { return !a->online.empty(); }, 20s));
    EXPECT_EQ(a->online, std::vector<bool>{false});

    // The member keeps the address it was given, so the new process must listen on the same port.
    // It starts before the old object is destroyed, which means the old process must have released
    // the port by then.
    edge = std::make_unique<EdgeProcess>(edgeOptions({"--listen", QStringLiteral("127.0.0.1:%1").arg(port)}));
    ASSERT_TRUE(edge->started()) << edge->standardError().toStdString();
    ASSERT_EQ(edge->port(), port);
    ASSERT_TRUE(processEventsUntil([&] { return a->online.size() == 2; }, 20s));
    EXPECT_EQ(a->online, (std::vector<bool>{false, true}));

    // The restarted edge has forgotten the room; newcomers are still met.
    const auto b = connected(1, "Bo");
    // The first member was never reconnected: its timers ran on through the outage, so it finds
    // the newcomer by itself.
    EXPECT_TRUE(processEventsUntil([&] { return a->handled("join", b->id()) && b->handled("join", a->id()); }, 15s));
}

TEST_F(RoomCallEdgeTest, ComputersWithClocksOff20sStillMeet)
{
    // The two clocks are 40 s apart. Each call must count its start in the edge's time, or one
    // would ask for messages from the future and the other would filter by a start that lies 20 s
    // back.
    const auto fast = connected(0, "Ana", std::make_shared<SkewedClock>(20000));
    const auto slow = connected(1, "Bo", std::make_shared<SkewedClock>(-20000));
    // The edge runs on this computer, so the unskewed system clock stands for the edge's time. The
    // 3 s of tolerance are far below the 20 s that an uncorrected start would be off.
    const qint64 realNow = CallClock::system()->nowMs();
    EXPECT_NEAR(double(fast->call->startMs()), double(realNow), 3000.0);
    EXPECT_NEAR(double(slow->call->startMs()), double(realNow), 3000.0);
    EXPECT_TRUE(processEventsUntil(
        [&] { return fast->handled("join", slow->id()) && slow->handled("join", fast->id()); }, 15s));
}

}  // namespace
}  // namespace velmarine::session

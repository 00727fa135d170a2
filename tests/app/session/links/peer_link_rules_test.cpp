// The peer-link rules on a scripted engine and a clock the test moves: who
// offers, which offer is taken, how answers and candidates are applied, what a
// failed, replaced or dropped link does, and descriptions the engine refuses.
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/app/session/qt_printers.h"

#include "app/session/links/peer_link_set.h"
#include "platform/rtc/media_stream.h"
#include "tests/app/session/links/scripted_link_engine.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using rtc::PeerConnectionState;
using rtc::SignalingState;
using testing::blockingWait;
using testing::processEventsUntil;
using testing::ScriptedLinkConnection;
using testing::ScriptedLinkEngine;

// Drives a PeerLinkSet by hand: each test builds a room message, passes it to a handler and waits
// for that handler to finish. What the links then do shows in two places: FakeCall records the
// signals, streams and changes they report, and the scripted connections record the operations run
// on them. The fixture wires both to the link set, and parameterised suites walk through the
// offer, answer, track and interruption rules. Own id and clock live in FakeCall, so a test sets
// them before it builds or handles the message that depends on them.
const QString kLow = QStringLiteral("peer_~aaaaaaa");
const QString kHigh = QStringLiteral("peer_~zzzzzzz");
// The scripted engine accepts these two texts. Tests that need a refused description pass
// "garbage" in their place.
const QString kRemoteOffer = QStringLiteral("v=0 remote offer");
const QString kRemoteAnswer = QStringLiteral("v=0 remote answer");

// The room call as the links see it, with a clock the test moves.
class FakeCall final : public PeerLinkContext
{
public:
    QString id = kLow;
    // Differs from the slots the message builders use by default, 1 for a join and 3 for an offer,
    // so a link that mixed up its own slot and the peer's would fail the slot checks.
    int slot = 2;
    Participant card{QStringLiteral("Ada"), QStringLiteral("Host"), QString()};
    bool camera = true;
    bool stopped = false;
    // Must not start at zero: a link's offerMs of 0 means that this side made no offer, and offers
    // are stamped with this clock. It moves only when a test adds to it, which lets the age limits
    // be checked to the millisecond without waiting.
    qint64 now = 1'700'000'000'000;
    std::shared_ptr<rtc::MediaStream> stream;

    std::vector<SignalMessage> sent;
    std::vector<std::pair<QString, int>> streams;  // peer and slot of each reported stream
    // Compared as a difference around an event, since a test cares that the event added exactly
    // one report or none, not about the total.
    int changes = 0;

    QString ownPeerId() const override { return id; }
    int ownSlot() const override { return slot; }
    Participant participant() const override { return card; }
    bool cameraOn() const override { return camera; }
    bool isStopped() const override { return stopped; }
    QList<QJsonObject> iceServers() const override { return {}; }
    std::shared_ptr<rtc::MediaStream> localStream() const override { return stream; }
    qint64 nowMs() const override { return now; }
    // Never suspends, so the message is already in sent when the call returns. Any delay a test
    // sees before a signal appears therefore comes from the links, not from this fake.
    QCoro::Task<> sendSignal(SignalMessage message) override
    {
        sent.push_back(std::move(message));
        co_return;
    }
    void remoteStreamArrived(const QString &peerId, int peerSlot, std::shared_ptr<rtc::MediaStream>) override
    {
        streams.emplace_back(peerId, peerSlot);
    }
    void peersChanged() override { ++changes; }

    // Copies the matching messages in the order they were sent. Tests that expect a single offer
    // clear sent first, so that the setup's own offer is not counted.
    std::vector<SignalMessage> sentOf(SignalType type) const
    {
        std::vector<SignalMessage> out;
        for (const SignalMessage &message : sent) {
            if (message.kind() == type)
                out.push_back(message);
        }
        return out;
    }
    // Keeps all kinds in one list, which sentOf cannot do; the order between an offer and its
    // candidates is checked with it.
    QStringList sentTypes() const
    {
        QStringList types;
        for (const SignalMessage &message : sent)
            types << message.type;
        return types;
    }
};

// Gives each test a fresh call, engine and link set. The fixture keeps its own pointers to the
// call and the engine, so both can still be inspected after a test has destroyed links.
class PeerLinkRulesTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeCall> call = std::make_shared<FakeCall>();
    std::shared_ptr<ScriptedLinkEngine> engine = std::make_shared<ScriptedLinkEngine>();
    std::unique_ptr<PeerLinkSet> links = std::make_unique<PeerLinkSet>(call, engine);

    static SignalMessage from(SignalType type, const QString &sender)
    {
        SignalMessage message = SignalMessage::ofType(type);
        message.senderId = sender;
        return message;
    }
    // Carries no target, unlike the offer, answer and candidate builders. Pass std::nullopt for a
    // join that does not name a slot.
    static SignalMessage join(const QString &sender, std::optional<int> slot = 1)
    {
        SignalMessage message = from(SignalType::peerJoin, sender);
        message.slotIndex = slot;
        return message;
    }
    // Addresses the message to the id the call has at this moment, so a test that changes call->id
    // must do it before building the message. The same holds for answer and ice.
    SignalMessage offer(const QString &sender, const QString &sdp = kRemoteOffer, std::optional<int> slot = 3) const
    {
        SignalMessage message = from(SignalType::webrtcOffer, sender);
        message.targetId = call->id;
        message.slotIndex = slot;
        message.sdp = rtc::SessionDescription{QStringLiteral("offer"), sdp};
        return message;
    }
    SignalMessage answer(const QString &sender, const QString &sdp = kRemoteAnswer) const
    {
        SignalMessage message = from(SignalType::webrtcAnswer, sender);
        message.targetId = call->id;
        message.sdp = rtc::SessionDescription{QStringLiteral("answer"), sdp};
        return message;
    }
    SignalMessage ice(const QString &sender, const QString &text) const
    {
        SignalMessage message = from(SignalType::webrtcIce, sender);
        message.targetId = call->id;
        message.candidate = rtc::IceCandidate{text, QStringLiteral("0"), 0};
        return message;
    }

    // Returns null when there is no link to that peer. The cast is unchecked and relies on the
    // link set having been built with the scripted engine.
    std::shared_ptr<ScriptedLinkConnection> connectionTo(const QString &peer) const
    {
        const auto link = links->link(peer);
        return link ? std::static_pointer_cast<ScriptedLinkConnection>(link->peerConnection) : nullptr;
    }
    // This side offers to kHigh and the offer is out: the link waits in have-local-offer.
    std::shared_ptr<ScriptedLinkConnection> offerToHigh()
    {
        blockingWait(links->handleJoin(join(kHigh)));
        return connectionTo(kHigh);
    }
};

// ---- who offers

enum class Existing { none, connecting, connected, disconnected, failed, closed };

// One PEER_JOIN and the situation it meets. Every case with an existing link has to use kLow as
// own id and kHigh as sender, because the setup makes that link with offerToHigh.
struct JoinCase
{
    const char *name;
    QString own;
    QString sender;
    Existing existing;
    qint64 ageMs;  // of the existing link when the PEER_JOIN comes
    bool offers;
};

// GoogleTest finds this overload by argument lookup and prints the case name in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const JoinCase &c, std::ostream *os)
{
    *os << c.name;
}

class OfferRuleTest : public PeerLinkRulesTest, public ::testing::WithParamInterface<JoinCase>
{ };

// Brings a link into the wanted state and age, then handles one more join. Without an offer the
// old connection must be untouched and still open; with one, a new connection must have taken its
// place and the old one must be closed.
TEST_P(OfferRuleTest, OffersOnlyFromTheLowerIdAndOnlyWithoutAUsableLink)
{
    const JoinCase &c = GetParam();
    call->id = c.own;
    std::shared_ptr<ScriptedLinkConnection> before;
    if (c.existing != Existing::none) {
        before = offerToHigh();
        ASSERT_TRUE(before);
        switch (c.existing) {
        case Existing::connected:
            // Fires the event rather than just setting the state, because it is the event that
            // marks the link as connected.
            before->fireConnectionState(PeerConnectionState::Connected);
            break;
        case Existing::disconnected:
            before->fireConnectionState(PeerConnectionState::Connected);
            before->fireConnectionState(PeerConnectionState::Disconnected);
            break;
        // The state reads failed or closed before its event came.
        case Existing::failed:
            // Sets the state without an event, so the link is still in the set when the join
            // arrives. The join handling has to read the connection's state itself; a removal
            // triggered by the event would not help here.
            before->setConnectionState(PeerConnectionState::Failed);
            break;
        case Existing::closed:
            before->setConnectionState(PeerConnectionState::Closed);
            break;
        default:
            before->setConnectionState(PeerConnectionState::Connecting);
            break;
        }
        // Ages the link only after its offer was stamped, then forgets that offer so that the
        // checks below see nothing but what the second join caused.
        call->now += c.ageMs;
        call->sent.clear();
    }

    // Slot 3 differs from the slot 1 that offerToHigh used, so the slot check below proves that
    // the new link took its slot from this join and not from the link it replaced.
    blockingWait(links->handleJoin(join(c.sender, 3)));

    const auto offers = call->sentOf(SignalType::webrtcOffer);
    if (!c.offers) {
        EXPECT_TRUE(offers.empty());
        // One connection if the setup made one, otherwise none: a join that leads to no offer must
        // not even create a connection.
        EXPECT_EQ(engine->made().size(), before ? 1u : 0u);
        EXPECT_EQ(connectionTo(c.sender), before);
        if (before) {
            EXPECT_FALSE(before->closed());
        }
        return;
    }
    ASSERT_EQ(offers.size(), 1u);
    const SignalMessage &sent = offers.front();
    EXPECT_EQ(sent.targetId, c.sender);
    EXPECT_EQ(sent.slotIndex, call->slot);
    EXPECT_EQ(sent.participant, call->card);
    EXPECT_EQ(sent.cameraOn, true);
    ASSERT_TRUE(sent.sdp);
    EXPECT_EQ(sent.sdp->type, "offer");
    const auto now = connectionTo(c.sender);
    ASSERT_TRUE(now);
    EXPECT_NE(now, before);
    // The text is built from the connection's number, so this shows that the offer sent describes
    // the new connection and not the replaced one.
    EXPECT_EQ(sent.sdp->sdp, ScriptedLinkConnection::descriptionText("offer", now->number()));
    EXPECT_EQ(links->link(c.sender)->slot, 3);
    EXPECT_EQ(links->link(c.sender)->offerMs, call->now);
    if (before) {
        EXPECT_TRUE(before->closed()) << "the replaced link's connection is closed";
    }
}

// Peer ids compare as UTF-8 byte strings: U+FF21 sorts below U+1F600 there,
// though its UTF-16 unit sorts above the surrogate.
const QString kFullwidthA = QStringLiteral("peer_") + QChar(0xFF21);
// In UTF-8 the two characters are F0 9F 98 80 here and EF BC A1 for U+FF21, so the first byte
// decides: EF is below F0. As UTF-16 the first units are D83D and FF21, which gives the opposite
// order and would make both sides of a call disagree on who offers if one of them compared that
// way.
const QString kEmoji = QStringLiteral("peer_") + QString::fromUtf8("\xF0\x9F\x98\x80");

// The pair 24999 and 25000 pins the limit: a link still connecting is left alone at 24999 ms and
// replaced at exactly 25000 ms. A connected link stays even at 600000 ms, while disconnected,
// failed and closed ones are replaced at age 0, so age counts only for a link that is still
// connecting.
INSTANTIATE_TEST_SUITE_P(
    Joins, OfferRuleTest,
    ::testing::Values(JoinCase{"NoLinkOwnIdLower", kLow, kHigh, Existing::none, 0, true},
                      JoinCase{"NoLinkOwnIdHigher", kHigh, kLow, Existing::none, 0, false},
                      JoinCase{"IdsCompareAsBytes", kFullwidthA, kEmoji, Existing::none, 0, true},
                      JoinCase{"IdsCompareAsBytesOtherWay", kEmoji, kFullwidthA, Existing::none, 0, false},
                      JoinCase{"ConnectingUnder25s", kLow, kHigh, Existing::connecting, 24999, false},
                      JoinCase{"ConnectingFor25s", kLow, kHigh, Existing::connecting, 25000, true},
                      JoinCase{"ConnectedNeverReplaced", kLow, kHigh, Existing::connected, 600000, false},
                      JoinCase{"Disconnected", kLow, kHigh, Existing::disconnected, 0, true},
                      JoinCase{"Failed", kLow, kHigh, Existing::failed, 0, true},
                      JoinCase{"Closed", kLow, kHigh, Existing::closed, 0, true}),
    [](const ::testing::TestParamInfo<JoinCase> &info) { return std::string(info.param.name); });

TEST_F(PeerLinkRulesTest, AJoinWithoutSlotMakesALinkAtSlotOne)
{
    blockingWait(links->handleJoin(join(kHigh, std::nullopt)));
    ASSERT_TRUE(links->link(kHigh));
    EXPECT_EQ(links->link(kHigh)->slot, 1);
    // The link's connection was made with the call's configuration.
    const auto &configuration = engine->last()->configuration();
    EXPECT_EQ(configuration.at("sdpSemantics"), channels::ChannelValue(QStringLiteral("unified-plan")));
    // FakeCall has no ICE servers to give, yet the key must be present in the configuration.
    EXPECT_TRUE(configuration.count("iceServers"));
}

// ---- which offer is taken

enum class OwnOffer { none, pending, answered };

// The age is used only when there is an own offer. A case that is not taken must have one, since
// the test then inspects the earlier connection without a null check.
struct OfferCase
{
    const char *name;
    QString own;
    OwnOffer ownOffer;
    qint64 sinceOwnOfferMs;
    bool taken;
};

void PrintTo(const OfferCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnswerRuleTest : public PeerLinkRulesTest, public ::testing::WithParamInterface<OfferCase>
{ };

// Makes the own offer with sendOffer directly, which lets the higher id have an offer pending too;
// through a join it would never make one. The peer's offer then either leaves that connection
// waiting or replaces it with a new one that answers.
TEST_P(AnswerRuleTest, TakesAnOfferUnlessTheLowerIdOfferedWithin12s)
{
    const OfferCase &c = GetParam();
    call->id = c.own;
    const QString peer = c.own == kLow ? kHigh : kLow;
    std::shared_ptr<ScriptedLinkConnection> before;
    if (c.ownOffer != OwnOffer::none) {
        blockingWait(links->sendOffer(peer, 1));
        before = connectionTo(peer);
        // Answering the own offer brings the link back to stable. The 12 s protection covers only
        // an offer still waiting for its answer, so the peer's offer is then taken even at 0 ms.
        if (c.ownOffer == OwnOffer::answered)
            blockingWait(links->handleAnswer(answer(peer)));
        call->now += c.sinceOwnOfferMs;
        call->sent.clear();
    }

    blockingWait(links->handleOffer(offer(peer)));

    const auto answers = call->sentOf(SignalType::webrtcAnswer);
    if (!c.taken) {
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(connectionTo(peer), before);
        EXPECT_EQ(before->signalingState(), SignalingState::HaveLocalOffer);
        EXPECT_EQ(engine->made().size(), 1u);
        return;
    }
    const auto now = connectionTo(peer);
    ASSERT_TRUE(now);
    EXPECT_NE(now, before);
    if (before) {
        EXPECT_TRUE(before->closed());
    }
    // The whole list is compared, so the order is fixed: the remote offer must be applied before
    // an answer is created. No addTrack appears because the call has no local stream in this test.
    EXPECT_EQ(now->calls(), (QStringList{"setRemoteDescription offer", "createAnswer", "setLocalDescription answer"}));
    EXPECT_TRUE(links->link(peer)->remoteDescriptionSet);
    EXPECT_EQ(links->link(peer)->slot, 3);
    // Stays 0 even if the replaced link had an own offer, because the new link only answers. A
    // time left over here would look like an offer of this side.
    EXPECT_EQ(links->link(peer)->offerMs, 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().targetId, peer);
    EXPECT_EQ(answers.front().slotIndex, call->slot);
    EXPECT_EQ(answers.front().participant, call->card);
    ASSERT_TRUE(answers.front().sdp);
    EXPECT_EQ(answers.front().sdp->type, "answer");
    EXPECT_EQ(answers.front().sdp->sdp, ScriptedLinkConnection::descriptionText("answer", now->number()));
}

// At 11999 ms the lower id still holds on to its offer; at 12000 ms it gives way. The higher id
// gives way at once, so when both offer together exactly one offer survives.
INSTANTIATE_TEST_SUITE_P(Offers, AnswerRuleTest,
                         ::testing::Values(OfferCase{"NoLink", kLow, OwnOffer::none, 0, true},
                                           OfferCase{"LowerIdOfferedJustNow", kLow, OwnOffer::pending, 0, false},
                                           OfferCase{"LowerIdOffered11999msAgo", kLow, OwnOffer::pending, 11999, false},
                                           OfferCase{"LowerIdOffered12sAgo", kLow, OwnOffer::pending, 12000, true},
                                           OfferCase{"HigherIdOfferedJustNow", kHigh, OwnOffer::pending, 0, true},
                                           OfferCase{"LowerIdsOfferWasAnswered", kLow, OwnOffer::answered, 0, true}),
                         [](const ::testing::TestParamInfo<OfferCase> &info) { return std::string(info.param.name); });

// ---- answers and remote candidates

TEST_F(PeerLinkRulesTest, CandidatesBeforeTheAnswerAreAddedAfterItInOrderSkippingABadOne)
{
    const auto connection = offerToHigh();
    for (const char *text : {"candidate:1 one", "bogus", "candidate:2 two"})
        blockingWait(links->handleCandidate(ice(kHigh, QString::fromLatin1(text))));
    // The bad candidate is counted as well: the queue does not judge what it holds, and the engine
    // sees the text only once the answer has been applied.
    EXPECT_EQ(links->link(kHigh)->queuedIce.size(), 3u);
    EXPECT_TRUE(connection->candidates().isEmpty());

    blockingWait(links->handleAnswer(answer(kHigh)));

    EXPECT_TRUE(links->link(kHigh)->remoteDescriptionSet);
    EXPECT_TRUE(links->link(kHigh)->queuedIce.empty());
    // Cuts off the calls that made the offer. This list holds every attempt, including the refused
    // one, while candidates() below holds only those the engine took; comparing both shows that
    // the bad one was tried and did not stop the one after it.
    EXPECT_EQ(connection->calls().mid(connection->calls().indexOf("setRemoteDescription answer")),
              (QStringList{"setRemoteDescription answer", "addCandidate candidate:1 one", "addCandidate bogus",
                           "addCandidate candidate:2 two"}));
    EXPECT_EQ(connection->candidates(), (QStringList{"candidate:1 one", "candidate:2 two"}));

    // After the answer a candidate goes in at once; a bad one changes nothing.
    blockingWait(links->handleCandidate(ice(kHigh, QStringLiteral("bogus again"))));
    blockingWait(links->handleCandidate(ice(kHigh, QStringLiteral("candidate:3 three"))));
    EXPECT_EQ(connection->candidates(), (QStringList{"candidate:1 one", "candidate:2 two", "candidate:3 three"}));
    EXPECT_TRUE(links->link(kHigh)->queuedIce.empty());
}

TEST_F(PeerLinkRulesTest, CandidatesOfAnOfferThatCameFirstAreAddedAfterItIsTaken)
{
    // With the higher id this side answers, so the remote description is already set when the
    // candidate comes, and it goes to the engine without queueing.
    call->id = kHigh;
    blockingWait(links->handleOffer(offer(kLow)));
    blockingWait(links->handleCandidate(ice(kLow, QStringLiteral("candidate:1 one"))));
    EXPECT_EQ(connectionTo(kLow)->candidates(), QStringList{"candidate:1 one"});
}

TEST_F(PeerLinkRulesTest, CandidatesWithoutALinkOrWithoutACandidateAreDropped)
{
    blockingWait(links->handleCandidate(ice(kHigh, QStringLiteral("candidate:1 one"))));
    EXPECT_FALSE(links->link(kHigh));
    EXPECT_TRUE(engine->made().empty());

    offerToHigh();
    SignalMessage empty = ice(kHigh, QString());
    empty.candidate.reset();
    blockingWait(links->handleCandidate(empty));
    // Covers both drops: the message without a candidate was not queued, and the candidate that
    // came before any link existed was not kept for the link made later.
    EXPECT_TRUE(links->link(kHigh)->queuedIce.empty());
}

TEST_F(PeerLinkRulesTest, AnAnswerForNoLinkOrAStableLinkChangesNothing)
{
    blockingWait(links->handleAnswer(answer(kHigh)));
    EXPECT_TRUE(engine->made().empty());
    EXPECT_FALSE(links->link(kHigh));

    const auto connection = offerToHigh();
    blockingWait(links->handleAnswer(answer(kHigh)));
    // A copy of the call list taken before the second answer, so any operation the second answer
    // started would show up as a difference.
    const QStringList afterFirst = connection->calls();
    blockingWait(links->handleAnswer(answer(kHigh, QStringLiteral("v=0 a second answer"))));
    EXPECT_EQ(connection->calls(), afterFirst);
    EXPECT_EQ(connection->signalingState(), SignalingState::Stable);

    // The answering side is stable too: an answer to it is not applied.
    call->id = kHigh;
    blockingWait(links->handleOffer(offer(kLow)));
    const auto answering = connectionTo(kLow);
    const QStringList calls = answering->calls();
    blockingWait(links->handleAnswer(answer(kLow)));
    EXPECT_EQ(answering->calls(), calls);
}

// ---- descriptions from the room that cannot be used

TEST_F(PeerLinkRulesTest, AnOfferThatCannotBeAppliedLeavesTheLinkAsFarAsItGot)
{
    call->id = kHigh;
    // The link is made before the engine sees the description, so the refusal leaves a link with
    // no remote description behind. The exception travels through the handler to whoever waits for
    // it.
    EXPECT_THROW(blockingWait(links->handleOffer(offer(kLow, QStringLiteral("garbage")))), std::exception);
    ASSERT_TRUE(links->link(kLow));
    EXPECT_FALSE(links->link(kLow)->remoteDescriptionSet);
    EXPECT_TRUE(call->sent.empty());
    // A candidate for it waits; the next good offer replaces the link and answers.
    blockingWait(links->handleCandidate(ice(kLow, QStringLiteral("candidate:1 one"))));
    EXPECT_EQ(links->link(kLow)->queuedIce.size(), 1u);

    blockingWait(links->handleOffer(offer(kLow)));
    EXPECT_EQ(call->sentOf(SignalType::webrtcAnswer).size(), 1u);
    // The first connection made is the one whose offer was refused. It must be closed when the
    // good offer replaces it, or it would linger with no link referring to it.
    EXPECT_TRUE(engine->made().front()->closed());

    // An offer without a description ends its handling before anything is made.
    SignalMessage bare = offer(kLow);
    bare.sdp.reset();
    const auto count = engine->made().size();
    EXPECT_THROW(blockingWait(links->handleOffer(bare)), std::exception);
    EXPECT_EQ(engine->made().size(), count);
}

TEST_F(PeerLinkRulesTest, AnAnswerThatCannotBeAppliedKeepsTheLinkWaitingForOne)
{
    const auto connection = offerToHigh();
    blockingWait(links->handleCandidate(ice(kHigh, QStringLiteral("candidate:1 one"))));
    EXPECT_THROW(blockingWait(links->handleAnswer(answer(kHigh, QStringLiteral("garbage")))), std::exception);
    EXPECT_EQ(connectionTo(kHigh), connection);
    // This state is what makes a retry possible: an answer is applied only to a link still waiting
    // for one, so a link wrongly moved to stable would ignore the good answer below.
    EXPECT_EQ(connection->signalingState(), SignalingState::HaveLocalOffer);
    EXPECT_FALSE(links->link(kHigh)->remoteDescriptionSet);
    // The refused answer must not empty the queue, otherwise the candidate would be missing once a
    // good answer is applied.
    EXPECT_EQ(links->link(kHigh)->queuedIce.size(), 1u);

    blockingWait(links->handleAnswer(answer(kHigh)));
    EXPECT_EQ(connection->candidates(), QStringList{"candidate:1 one"});
}

// ---- connection events

TEST_F(PeerLinkRulesTest, AFailedLinkIsRemovedAndOfferedAgainAtTheNextJoin)
{
    for (const PeerConnectionState end : {PeerConnectionState::Failed, PeerConnectionState::Closed}) {
        SCOPED_TRACE(rtc::toString(end).toStdString());
        const auto connection = offerToHigh();
        connection->fireConnectionState(PeerConnectionState::Connected);
        EXPECT_TRUE(links->link(kHigh)->connected);
        const int changes = call->changes;

        connection->fireConnectionState(end);
        EXPECT_FALSE(links->link(kHigh));
        EXPECT_EQ(call->changes, changes + 1);
        // The link leaves the set as soon as the event fires, but its connection is closed later
        // from the event loop, so the test has to process events here instead of checking
        // directly.
        EXPECT_TRUE(processEventsUntil([&] { return connection->closed(); }));

        call->sent.clear();
        blockingWait(links->handleJoin(join(kHigh)));
        EXPECT_EQ(call->sentOf(SignalType::webrtcOffer).size(), 1u);
        EXPECT_NE(connectionTo(kHigh), connection);
        // Clears the way for the next round. With this fresh link still in place, offerToHigh
        // would make no new offer and the second end state would be tested on a leftover link.
        blockingWait(links->removeLink(kHigh));
    }
}

TEST_F(PeerLinkRulesTest, ADisconnectedLinkStaysUntilTheNextJoinReplacesIt)
{
    const auto connection = offerToHigh();
    connection->fireConnectionState(PeerConnectionState::Connected);
    const int changes = call->changes;
    connection->fireConnectionState(PeerConnectionState::Disconnected);
    ASSERT_EQ(connectionTo(kHigh), connection);
    // Only the connected flag drops and one change is reported; unlike after a failure, the link
    // and its open connection remain, so the peer may still recover.
    EXPECT_FALSE(links->link(kHigh)->connected);
    EXPECT_EQ(call->changes, changes + 1);
    EXPECT_FALSE(connection->closed());
    EXPECT_EQ(links->links().front().connectionState, PeerConnectionState::Disconnected);
}

TEST_F(PeerLinkRulesTest, EventsOfAReplacedOrDroppedLinkDoNothing)
{
    const auto first = offerToHigh();
    // Ages the first link just far enough for the next join to replace it while the test still
    // holds its connection and can fire events on it.
    call->now += PeerLinkSet::kReofferAfterMs;
    blockingWait(links->handleJoin(join(kHigh)));
    const auto second = connectionTo(kHigh);
    ASSERT_NE(second, first);
    const int changes = call->changes;
    const auto sent = call->sent.size();

    // Both connections belong to the same peer id. If the handler looked the link up by id alone,
    // this failure would remove the second, healthy link.
    first->fireConnectionState(PeerConnectionState::Failed);
    first->fireLocalCandidate(rtc::IceCandidate{QStringLiteral("candidate:9 late"), QStringLiteral("0"), 0});
    first->fireTrack(QStringLiteral("video"), std::make_shared<rtc::MediaStream>(QStringLiteral("late"), nullptr));
    EXPECT_EQ(connectionTo(kHigh), second);
    EXPECT_EQ(call->changes, changes);
    EXPECT_EQ(call->sent.size(), sent);
    EXPECT_TRUE(call->streams.empty());

    blockingWait(links->removeLink(kHigh));
    // After removeLink has finished the connection is already closed, with no further event
    // processing. The removal itself reports no change, as the count compared below shows.
    EXPECT_TRUE(second->closed());
    second->fireConnectionState(PeerConnectionState::Connected);
    second->fireTrack(QStringLiteral("video"), std::make_shared<rtc::MediaStream>(QStringLiteral("late"), nullptr));
    EXPECT_EQ(call->changes, changes);
    EXPECT_TRUE(call->streams.empty());

    // Events that come after the links themselves are gone do nothing either.
    offerToHigh();
    const auto third = connectionTo(kHigh);
    // The test's own pointer keeps the connection alive beyond the link set, so its callbacks must
    // notice that the set is gone before they touch it.
    links.reset();
    third->fireConnectionState(PeerConnectionState::Connected);
    EXPECT_EQ(call->changes, changes);
}

// reported covers both the stream handed to the call and the one change that goes with it.
// hasVideo is separate because an audio track is reported without setting it.
struct TrackCase
{
    const char *name;
    QString kind;
    bool withStream;
    bool reported;
    bool hasVideo;
};

void PrintTo(const TrackCase &c, std::ostream *os)
{
    *os << c.name;
}

class RemoteTrackTest : public PeerLinkRulesTest, public ::testing::WithParamInterface<TrackCase>
{ };

TEST_P(RemoteTrackTest, ReportsTheStreamOfAnyTrackThatCameWithOne)
{
    const TrackCase &c = GetParam();
    call->id = kHigh;
    // The offer names slot 2, and the reported stream must carry that slot: it comes from the link
    // and not from the track event.
    blockingWait(links->handleOffer(offer(kLow, kRemoteOffer, 2)));
    const int changes = call->changes;
    connectionTo(kLow)->fireTrack(
        c.kind, c.withStream ? std::make_shared<rtc::MediaStream>(QStringLiteral("remote"), nullptr) : nullptr);
    // A video track that brings no stream does not count as video, since there would be nothing to
    // show for the peer.
    EXPECT_EQ(links->link(kLow)->hasVideo, c.hasVideo);
    if (c.reported) {
        EXPECT_EQ(call->streams, (std::vector<std::pair<QString, int>>{{kLow, 2}}));
        EXPECT_EQ(call->changes, changes + 1);
    } else {
        EXPECT_TRUE(call->streams.empty());
        EXPECT_EQ(call->changes, changes);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, RemoteTrackTest,
                         ::testing::Values(TrackCase{"Video", "video", true, true, true},
                                           TrackCase{"Audio", "audio", true, true, false},
                                           TrackCase{"VideoWithoutStream", "video", false, false, false}),
                         [](const ::testing::TestParamInfo<TrackCase> &info) { return std::string(info.param.name); });

TEST_F(PeerLinkRulesTest, LocalCandidatesFollowTheOfferInOrder)
{
    // Gathering starts with the local description: the first candidates come before the offer is out.
    engine->setOnCreate([this] { engine->last()->hold(QStringLiteral("setLocalDescription")); });
    // Keeps the task instead of waiting for it: the handler is stuck in the held
    // setLocalDescription, and a blocking wait here would not end before release is called.
    auto task = links->handleJoin(join(kHigh));
    ASSERT_TRUE(processEventsUntil(
        [&] { return engine->last() && engine->last()->calls().contains("setLocalDescription offer"); }));
    const auto connection = engine->last();
    connection->fireLocalCandidate(rtc::IceCandidate{QStringLiteral("candidate:1 one"), QStringLiteral("0"), 0});
    connection->fireLocalCandidate(rtc::IceCandidate{QString(), std::nullopt, std::nullopt});
    connection->fireLocalCandidate(rtc::IceCandidate{QStringLiteral("candidate:2 two"), std::nullopt, 1});
    // A candidate sent now would reach the peer before the offer it belongs to, when the peer may
    // have no link yet and would drop it.
    EXPECT_TRUE(call->sent.empty());
    connection->release(QStringLiteral("setLocalDescription"));
    blockingWait(std::move(task));
    // Three signals are the offer and two candidates; of the three candidate events fired above,
    // the middle one is not passed on. The queued ones may go out after the handler itself has
    // finished, hence the wait.
    ASSERT_TRUE(processEventsUntil([&] { return call->sent.size() == 3; }));

    connection->fireLocalCandidate(rtc::IceCandidate{QStringLiteral("candidate:3 three"), QStringLiteral("0"), 0});
    ASSERT_TRUE(processEventsUntil([&] { return call->sent.size() == 4; }));
    EXPECT_EQ(call->sentTypes(), (QStringList{"WEBRTC_OFFER", "WEBRTC_ICE", "WEBRTC_ICE", "WEBRTC_ICE"}));
    QStringList texts;
    for (const SignalMessage &message : call->sentOf(SignalType::webrtcIce)) {
        EXPECT_EQ(message.targetId, kHigh);
        EXPECT_EQ(message.slotIndex, call->slot);
        texts << message.candidate->candidate;
    }
    EXPECT_EQ(texts, (QStringList{"candidate:1 one", "candidate:2 two", "candidate:3 three"}));
    // The second candidate was fired without a media id but with line index 1, and the index must
    // get through on its own.
    EXPECT_EQ(call->sentOf(SignalType::webrtcIce)[1].candidate->sdpMLineIndex, 1);
}

TEST_F(PeerLinkRulesTest, AnOfferGoesOutWhenGatheringNeverCompletes)
{
    // The gathering state never moves on from here, so an offer that waited for gathering to
    // complete would never be sent. Candidates follow separately instead.
    engine->setOnCreate([this] { engine->last()->setIceGatheringState(rtc::IceGatheringState::Gathering); });
    blockingWait(links->handleJoin(join(kHigh)));
    EXPECT_EQ(call->sentOf(SignalType::webrtcOffer).size(), 1u);
}

// ---- the call or the link goes while an operation waits

TEST_F(PeerLinkRulesTest, TheCallStoppingWhileAConnectionIsMadeEndsTheOffer)
{
    // Stops the call from inside the creation callback, after the handler's first look at the call
    // but before the new connection is put to use. The connection exists by then, so it has to be
    // closed and must not be left as a link.
    engine->setOnCreate([this] { call->stopped = true; });
    try {
        blockingWait(links->handleJoin(join(kHigh)));
        FAIL() << "the offer went on";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "the call has stopped");
    }
    EXPECT_FALSE(links->link(kHigh));
    EXPECT_TRUE(engine->last()->closed());
    EXPECT_TRUE(call->sent.empty());
    EXPECT_THROW(blockingWait(links->handleJoin(join(kHigh))), std::logic_error);
}

// Ways a link can stop being current while one of its operations is suspended. callStops only sets
// the flag and tears nothing down, so the resumed operation must check the call as well as the
// link.
enum class Interruption { linkFails, linkRemoved, callStops, linkReplaced };

struct InterruptCase
{
    const char *name;
    // Name of the operation to suspend, as the connection lists it in calls(). Those entries may
    // carry a suffix, such as "setLocalDescription offer", which is why the test looks for a
    // substring.
    const char *heldOperation;
    bool answering;
    Interruption what;
};

void PrintTo(const InterruptCase &c, std::ostream *os)
{
    *os << c.name;
}

class InterruptedOperationTest : public PeerLinkRulesTest, public ::testing::WithParamInterface<InterruptCase>
{ };

// Suspends an offer or answer halfway, makes its link outdated, then lets it go on. The operation
// must end with an exception and send nothing, because a description of an outdated connection
// would mislead the peer.
TEST_P(InterruptedOperationTest, SendsNothingForALinkThatIsNoLongerCurrent)
{
    const InterruptCase &c = GetParam();
    call->id = c.answering ? kHigh : kLow;
    const QString peer = c.answering ? kLow : kHigh;
    const QString held = QString::fromLatin1(c.heldOperation);
    engine->setOnCreate([this, held] {
        // Holds only the first connection. In the replaced case the second one has to run through,
        // or the blocking wait for the newer offer would never return.
        if (engine->made().size() == 1)
            engine->last()->hold(held);
    });
    auto task = c.answering ? links->handleOffer(offer(peer)) : links->handleJoin(join(peer));
    ASSERT_TRUE(processEventsUntil([&] { return engine->last() && engine->last()->calls().filter(held).size() > 0; }));
    const auto connection = engine->made().front();

    switch (c.what) {
    case Interruption::linkFails:
        connection->fireConnectionState(PeerConnectionState::Failed);
        break;
    case Interruption::linkRemoved:
        blockingWait(links->removeLink(peer));
        break;
    case Interruption::callStops:
        call->stopped = true;
        break;
    case Interruption::linkReplaced:
        // Own id is the higher one in this case, so the newer offer is taken at once and its
        // answer is sent before the old operation resumes.
        blockingWait(links->handleOffer(offer(peer, QStringLiteral("v=0 newer"))));
        break;
    }
    // Counted after the interruption, because a replacement has already sent its own answer by
    // now; only what the resumed operation adds would be wrong.
    const auto sentBefore = call->sent.size();
    connection->release(held);
    EXPECT_THROW(blockingWait(std::move(task)), std::exception);
    EXPECT_EQ(call->sent.size(), sentBefore) << "nothing was sent for the old link";
    if (c.what == Interruption::linkReplaced) {
        EXPECT_NE(connectionTo(peer), connection);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, InterruptedOperationTest,
    ::testing::Values(InterruptCase{"OfferLinkFails", "createOffer", false, Interruption::linkFails},
                      InterruptCase{"OfferLinkRemoved", "createOffer", false, Interruption::linkRemoved},
                      InterruptCase{"OfferCallStops", "setLocalDescription", false, Interruption::callStops},
                      InterruptCase{"AnswerLinkFails", "setRemoteDescription", true, Interruption::linkFails},
                      InterruptCase{"AnswerLinkReplaced", "createAnswer", true, Interruption::linkReplaced},
                      InterruptCase{"AnswerCallStops", "setLocalDescription", true, Interruption::callStops}),
    [](const ::testing::TestParamInfo<InterruptCase> &info) { return std::string(info.param.name); });

// ---- local tracks (a synthetic camera and microphone; nothing is sent anywhere)

TEST_F(PeerLinkRulesTest, LocalTracksGoAudioFirstAndAFailingTrackIsSkipped)
{
    call->stream = rtc::testing::openSyntheticStream(440.0);
    ASSERT_TRUE(call->stream);
    // Runs for each connection made, so audio fails on the answering link further down too. The
    // failed attempt still appears in calls(), which shows that video was tried after it and the
    // offer went out regardless.
    engine->setOnCreate([this] { engine->last()->failTracksOfKind(QStringLiteral("audio")); });
    blockingWait(links->handleJoin(join(kHigh)));
    EXPECT_EQ(engine->last()->calls().mid(0, 3), (QStringList{"addTrack audio", "addTrack video", "createOffer"}));
    EXPECT_EQ(call->sentOf(SignalType::webrtcOffer).size(), 1u);

    // An answering link adds them after the remote offer.
    call->id = kHigh;
    // The peer differs from the first link's, so this makes a second connection. Its remote offer
    // has to be applied before the local tracks are added, the reverse of the offering side, where
    // the tracks come before createOffer.
    blockingWait(links->handleOffer(offer(kLow)));
    EXPECT_EQ(connectionTo(kLow)->calls().mid(0, 3),
              (QStringList{"setRemoteDescription offer", "addTrack audio", "addTrack video"}));
    blockingWait(call->stream->dispose());
}

}  // namespace
}  // namespace velmarine::session

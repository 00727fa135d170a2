// Peer links between two room calls with real engines (synthetic camera and
// microphone) through the real velmarine-edge on loopback: who offers, frames
// both ways, glare, and descriptions from the room that the engine refuses.
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include "app/session/call/peer_id.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "platform/net/network_http_client.h"
#include "platform/rtc/media_stream.h"
#include "tests/app/session/call_test_setup.h"
#include "tests/app/session/engine_frames.h"
#include "tests/edge/edge_process.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using edge::test::EdgeProcess;
using testing::blockingWait;
using testing::processEventsUntil;

// Sorts above every id the app makes ("peer_~" and a-z0-9).
const QString kHighPeer = QStringLiteral("peer_~~~~~~~~");

// One app in the room: its call, its links and the streams it was handed.
struct Member
{
    std::shared_ptr<RoomCall> call;
    std::vector<std::pair<QString, std::shared_ptr<rtc::MediaStream>>> remoteStreams;

    QString id() const { return call->ownPeerId(); }
    PeerLinkSet &links() const { return dynamic_cast<PeerLinkSet &>(call->peerLinks()); }
    std::shared_ptr<PeerLink> linkTo(const Member &other) const { return links().link(other.id()); }
    std::uint64_t framesFrom(const Member &other) const { return testing::framesDecodedFrom(*call, other.id()); }
};

class PeerLinkCallTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(edge->started()) << edge->standardError().toStdString(); }

    Member *member(int slot, bool connect = true)
    {
        members.push_back(std::make_unique<Member>());
        Member *raw = members.back().get();
        RoomCall::Params params = testing::syntheticCallParams(room, slot);
        params.onRemoteStream = [raw](const QString &peer, int, std::shared_ptr<rtc::MediaStream> stream) {
            raw->remoteStreams.emplace_back(peer, std::move(stream));
        };
        RoomCall::Services services;
        services.edge = std::make_shared<EdgeClient>(net::NetworkHttpClient::create(),
                                                     QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port())));
        services.linkFactory = PeerLinkSet::factory();
        raw->call = RoomCall::create(std::move(params), std::move(services));
        if (connect)
            blockingWait(raw->call->connect());
        return raw;
    }

    // Both links connected and video decoded both ways, and still rising.
    static void expectMediaBothWays(const Member &a, const Member &b)
    {
        ASSERT_TRUE(processEventsUntil([&] { return a.framesFrom(b) > 0 && b.framesFrom(a) > 0; }, 30s))
            << a.framesFrom(b) << " / " << b.framesFrom(a);
        const auto aBefore = a.framesFrom(b);
        const auto bBefore = b.framesFrom(a);
        EXPECT_TRUE(processEventsUntil([&] { return a.framesFrom(b) > aBefore && b.framesFrom(a) > bBefore; }, 10s));
        EXPECT_TRUE(a.linkTo(b)->connected);
        EXPECT_TRUE(b.linkTo(a)->connected);
        EXPECT_TRUE(a.linkTo(b)->hasVideo);
        EXPECT_TRUE(b.linkTo(a)->hasVideo);
    }

    // The room's messages as the edge keeps them, in the order it took them.
    QJsonArray snapshot() const
    {
        const EdgeClient client(net::NetworkHttpClient::create(),
                                QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port())));
        return blockingWait(client.snapshot(room)).items;
    }

    void TearDown() override
    {
        for (const auto &m : members) {
            if (!m->call->isStopped())
                blockingWait(m->call->stop());
        }
    }

    std::unique_ptr<EdgeProcess> edge = std::make_unique<EdgeProcess>(
        EdgeProcess::Options{testing::kRelaxedEdgeArgs, {}});
    QString room = testing::newRoomCode();
    std::vector<std::unique_ptr<Member>> members;
};

TEST_F(PeerLinkCallTest, TwoCallsConnectAndOnlyTheLowerIdOffers)
{
    Member *host = member(0);
    Member *guest = member(1);
    expectMediaBothWays(*host, *guest);

    const bool hostLower = peerIdSortsLower(host->id(), guest->id());
    const Member &lower = hostLower ? *host : *guest;
    const Member &higher = hostLower ? *guest : *host;
    EXPECT_NE(lower.linkTo(higher)->offerMs, 0);
    EXPECT_EQ(higher.linkTo(lower)->offerMs, 0) << "the higher id only answers";

    // Audio and video streams were reported for the peer; the audio alone did not set hasVideo.
    for (const Member *m : {host, guest}) {
        ASSERT_FALSE(m->remoteStreams.empty());
        EXPECT_FALSE(m->remoteStreams.front().second->getAudioTracks().empty());
    }

    // Each side's candidates reached the room only after its offer or answer.
    QSet<QString> described;
    int candidates = 0;
    for (const QJsonValue &item : snapshot()) {
        const QString type = item[QStringLiteral("type")].toString();
        const QString sender = item[QStringLiteral("senderId")].toString();
        if (type == QLatin1String("WEBRTC_OFFER") || type == QLatin1String("WEBRTC_ANSWER"))
            described.insert(sender);
        if (type == QLatin1String("WEBRTC_ICE")) {
            ++candidates;
            EXPECT_TRUE(described.contains(sender)) << "a candidate before the description of " << sender.toStdString();
        }
    }
    EXPECT_GT(candidates, 0);

    // A PEER_JOIN never replaces a connected link.
    const auto before = lower.linkTo(higher);
    SignalMessage join = SignalMessage::ofType(SignalType::peerJoin);
    join.senderId = higher.id();
    blockingWait(lower.links().handleJoin(join));
    EXPECT_EQ(lower.linkTo(higher), before);
}

TEST_F(PeerLinkCallTest, ThreeCallsMakeAFullMesh)
{
    Member *a = member(0);
    Member *b = member(1);
    Member *c = member(2);
    expectMediaBothWays(*a, *b);
    expectMediaBothWays(*a, *c);
    expectMediaBothWays(*b, *c);
    for (const Member *m : {a, b, c})
        EXPECT_EQ(m->links().links().size(), 2u);
}

TEST_F(PeerLinkCallTest, BothOfferingAtOnceEndsWithTheLowerIdsOffer)
{
    Member *a = member(0, false);
    Member *b = member(1, false);
    // Each offers before either polls: the lower id ignores the other's offer
    // (its own is younger than 12 s), the higher id takes it.
    blockingWait(a->links().sendOffer(b->id(), 1));
    blockingWait(b->links().sendOffer(a->id(), 0));
    blockingWait(a->call->connect());
    blockingWait(b->call->connect());
    expectMediaBothWays(*a, *b);

    const Member &higher = peerIdSortsLower(a->id(), b->id()) ? *b : *a;
    const Member &lower = &higher == a ? *b : *a;
    EXPECT_EQ(higher.linkTo(lower)->offerMs, 0) << "the higher id's own offer was replaced by the answer";
    EXPECT_NE(lower.linkTo(higher)->offerMs, 0);
}

TEST_F(PeerLinkCallTest, DescriptionsTheEngineRefusesEndTheirMessageOnly)
{
    Member *m = member(0);

    // An offer that cannot be applied: the handling fails, the link stays as far as it got.
    SignalMessage offer = SignalMessage::ofType(SignalType::webrtcOffer);
    offer.senderId = kHighPeer;
    offer.targetId = m->id();
    offer.slotIndex = 2;
    offer.sdp = rtc::SessionDescription{QStringLiteral("offer"), QStringLiteral("v=0\r\nthis is no description\r\n")};
    EXPECT_ANY_THROW(blockingWait(m->links().handleOffer(offer)));
    auto link = m->links().link(kHighPeer);
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->remoteDescriptionSet);
    EXPECT_EQ(link->slot, 2);

    // Candidates before a remote description wait; garbage among them is queued like any other.
    SignalMessage ice = SignalMessage::ofType(SignalType::webrtcIce);
    ice.senderId = kHighPeer;
    ice.targetId = m->id();
    ice.candidate = rtc::IceCandidate{QStringLiteral("candidate:garbage"), QStringLiteral("0"), 0};
    blockingWait(m->links().handleCandidate(ice));
    EXPECT_EQ(link->queuedIce.size(), 1u);

    // An answer to a link that is not waiting for one changes nothing.
    SignalMessage answer = SignalMessage::ofType(SignalType::webrtcAnswer);
    answer.senderId = kHighPeer;
    answer.targetId = m->id();
    answer.sdp = rtc::SessionDescription{QStringLiteral("answer"), QStringLiteral("garbage")};
    blockingWait(m->links().handleAnswer(answer));
    EXPECT_FALSE(link->remoteDescriptionSet);

    // Own offer out, then an answer the engine refuses: the link keeps waiting.
    blockingWait(m->links().sendOffer(kHighPeer, 3));
    link = m->links().link(kHighPeer);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->peerConnection->signalingState(), rtc::SignalingState::HaveLocalOffer);
    EXPECT_ANY_THROW(blockingWait(m->links().handleAnswer(answer)));
    EXPECT_EQ(m->links().link(kHighPeer), link);
    EXPECT_FALSE(link->remoteDescriptionSet);

    // After stop no link is made.
    blockingWait(m->call->stop());
    EXPECT_TRUE(m->links().links().empty());
    EXPECT_ANY_THROW(blockingWait(m->links().createPeerLink(kHighPeer, 1, false)));
}

}  // namespace
}  // namespace velmarine::session

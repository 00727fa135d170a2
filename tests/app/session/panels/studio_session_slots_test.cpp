// The session's panels and the peers' pictures, with the real engine (synthetic
// devices) and the real edge service, and peer links the test sets itself: the
// join through the free-panel probe, a start overtaken by a newer one, two
// guests on one panel, and the peers' renderers until the leave.
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include "app/core/studio_model.h"
#include "app/session/call/edge_client.h"
#include "app/session/call/peer_id.h"
#include "app/session/call/room_call.h"
#include "app/session/studio_session.h"
#include "platform/net/network_http_client.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_renderer.h"
#include "tests/app/session/links/recording_peer_links.h"
#include "tests/app/session/relaxed_edge_args.h"
#include "tests/edge/edge_process.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::session {
namespace {

using edge::test::EdgeProcess;
using testing::blockingWait;
using testing::processEventsUntil;
using testing::RecordingPeerLinks;

// Valid peer ids that sort below and above any id a call makes.
const QString kLow = QStringLiteral("peer_~0000000");
const QString kHigh = QStringLiteral("peer_~zzzzzzz");
const QString kHost = QStringLiteral("peer_~host001");
// In the panel conflict test this id and kHost sit on other panels than the own one, so their sort
// order plays no part there. Only kLow and kHigh are chosen for how they compare.
const QString kA = QStringLiteral("peer_~aaaaaaa");

// Builds the join another participant would post, with the camera on. Without a name the sender id
// stands in for it. The message id stays unset: announce() fills it in before posting, while
// deliver() hands the message straight to the call without one.
SignalMessage joinFrom(const QString &sender, int slot, const QString &name = QString())
{
    SignalMessage join = SignalMessage::ofType(SignalType::peerJoin);
    join.senderId = sender;
    join.slotIndex = slot;
    join.participant = Participant{name.isEmpty() ? sender : name, QStringLiteral("Guest"), QString()};
    join.cameraOn = true;
    return join;
}

class StudioSessionSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edge->started()) << edge->standardError().toStdString();
        // Comes before the session exists, so that the camera opened later by a join or by
        // toggleCamera() is a synthetic one and the tests need no hardware.
        rtc::testing::useSyntheticDevices();
        StudioSessionServices services;
        services.edge = client;
        // The factory gets the address of links, which starts out null. setLink() goes through
        // that pointer, so a test has to bring up a call before it sets a link.
        services.linkFactory = RecordingPeerLinks::factory(&links);
        services.preferenceFilePath = dir.filePath(QStringLiteral("preferences.json"));
        session = std::make_unique<StudioSession>(model, std::move(services));
    }

    void TearDown() override
    {
        // The local media is stopped and waited for while the session is still there. The session
        // then goes explicitly, ahead of the model, the client and the edge process it was built
        // on.
        blockingWait(session->stopLocalMedia());
        session.reset();
    }

    // What another participant posted to the room.
    void announce(const QString &sender, int slot)
    {
        // Goes through the real edge service, unlike deliver(). The free-panel probe can find a
        // participant only if this has finished before joinRoom() starts, so the tests announce
        // first.
        SignalMessage join = joinFrom(sender, slot);
        join.id = makeMessageId(sender, QDateTime::currentMSecsSinceEpoch());
        blockingWait(client->send(room, join.toJson(), EdgeClient::kSendDeadline));
    }

    // A message of the current call's room, handled as if it had been polled.
    void deliver(const SignalMessage &message) { blockingWait(session->call()->handleSignal(message)); }

    void setLink(const QString &peer, int slot, bool connected)
    {
        // A link that is not connected is reported as still connecting, not as failed or closed.
        links->setLink({.peerId = peer,
                        .slot = slot,
                        .connected = connected,
                        .hasVideo = true,
                        .connectionState = connected ? rtc::PeerConnectionState::Connected
                                                     : rtc::PeerConnectionState::Connecting});
    }

    // Declared before the client because the client's initialiser reads the port of this process.
    // Members are built in order of declaration, so moving it below would read a null pointer.
    std::unique_ptr<EdgeProcess> edge = std::make_unique<EdgeProcess>(
        EdgeProcess::Options{testing::kRelaxedEdgeArgs, {}});
    std::shared_ptr<EdgeClient> client = std::make_shared<EdgeClient>(
        net::NetworkHttpClient::create(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port())));
    QString room = testing::newRoomCode();
    QTemporaryDir dir;
    core::StudioModel model{dir.filePath(QStringLiteral("preferences.json"))};
    RecordingPeerLinks *links = nullptr;
    std::unique_ptr<StudioSession> session;
};

// Panels 0 and 1 are announced as taken, so the probe yields panel 2. The four panels chosen
// beforehand become three, just enough for panels 0 to 2.
TEST_F(StudioSessionSlotsTest, JoiningTakesTheFirstFreePanelAndStartsTheCallThere)
{
    announce(kHost, 0);
    announce(kA, 1);
    model.stage().choosePanelCount(4);

    // The code is typed with spaces and in lower case. The room code has to come out trimmed and
    // in upper case, or the join would look in another room and find panel 0 free.
    blockingWait(session->joinRoom(QStringLiteral("  ") + room.toLower() + QStringLiteral(" ")));
    ASSERT_TRUE(session->inCall());
    EXPECT_EQ(model.roomCode(), room);
    EXPECT_EQ(session->ownSlot(), 2);
    EXPECT_EQ(model.stage().mySlot(), 2);
    EXPECT_EQ(model.stage().panelCount(), 3);
    EXPECT_EQ(model.stage().speakers().at(2).name(), model.settings().myName());
    const auto call = session->call();
    EXPECT_EQ(call->roomCode(), room);
    EXPECT_EQ(call->ownSlot(), 2);
    EXPECT_TRUE(session->localStream()) << "the join opened the camera";
    EXPECT_TRUE(session->panelPictures()->slotHasVideo(2));

    // The room's host shows where it says it sits.
    deliver(joinFrom(kHost, 0, QStringLiteral("Hana")));
    setLink(kHost, 0, true);
    EXPECT_EQ(session->panels().displaySlotOf(kHost), 0);
    EXPECT_TRUE(session->panelPictures()->slotHasPeer(0));
    EXPECT_EQ(model.stage().speakers().at(0).name(), QStringLiteral("Hana"));
    // Counts this side and the host. The guest kA was announced too, but has no link, so it is not
    // live.
    EXPECT_EQ(model.liveCount(), 2);
}

TEST_F(StudioSessionSlotsTest, ACodeTheJoinFieldWouldRefuseJoinsNothing)
{
    for (const char *code : {"abc", "AB/CD", "ABCD?x=1", "ABCDEFG"}) {
        blockingWait(session->joinRoom(QString::fromLatin1(code)));
        EXPECT_FALSE(session->inCall()) << code;
        // The comparison is with the upper-case form because a join upper-cases what it accepts.
        // Compared with plain "abc", the check would pass even if the code had been taken as
        // "ABC".
        EXPECT_NE(model.roomCode(), QString::fromLatin1(code).toUpper()) << code;
    }
}

TEST_F(StudioSessionSlotsTest, AStartOvertakenByANewerOneMakesNoCall)
{
    model.setRoomCode(room);
    blockingWait(session->toggleCamera());
    ASSERT_TRUE(session->inCall());
    // A peer in the call: its leave waits for the goodbye to reach the room.
    setLink(kA, 1, true);
    // Each call adds its own peer id to this list, so its growth counts the calls made, including
    // one that was replaced straight away.
    const int idsBefore = session->panels().ownPeerIds()->size();

    // Both starts are under way before either is waited for. The first is held up by the leave of
    // the old call, which gives the second the chance to overtake it. Waiting for the first before
    // starting the second would test two plain restarts instead.
    auto overtaken = session->startCall();
    auto newer = session->startCall();
    blockingWait(std::move(overtaken));
    blockingWait(std::move(newer));
    EXPECT_EQ(session->panels().ownPeerIds()->size(), idsBefore + 1) << "one new call, not two";
    ASSERT_TRUE(session->inCall());
    EXPECT_FALSE(session->call()->isStopped());
    EXPECT_TRUE(session->pictures().watchdogRunning());
}

// The host holds panel 0, so the own side joins on 1. With kA on 2 and kLow claiming 1, the first
// free panel is 3, which also raises the panel count to 4.
TEST_F(StudioSessionSlotsTest, TheHigherOfTwoGuestsOnOnePanelMovesToAFreeOneInANewCall)
{
    announce(kHost, 0);
    blockingWait(session->joinRoom(room));
    ASSERT_EQ(session->ownSlot(), 1);
    // Holding on to the old call keeps it alive, so that it can be asked later whether it was
    // stopped, and so that a new call cannot turn up at the same address.
    const auto first = session->call();
    deliver(joinFrom(kHost, 0));
    deliver(joinFrom(kA, 2));

    // The lower id claims the own panel: nothing until it is connected.
    deliver(joinFrom(kLow, 1));
    EXPECT_EQ(session->call(), first);
    setLink(kLow, 1, true);
    // The move ends when the new call has connected to the room.
    ASSERT_TRUE(processEventsUntil([&] { return session->call() != first && !session->panels().reslotting(); }));
    ASSERT_TRUE(session->inCall());
    EXPECT_EQ(session->ownSlot(), 3);
    EXPECT_EQ(model.stage().mySlot(), 3);
    EXPECT_EQ(model.stage().panelCount(), 4);
    EXPECT_EQ(session->call()->ownSlot(), 3);
    EXPECT_TRUE(first->isStopped());

    // A higher id on the own panel: this side keeps it.
    const auto second = session->call();
    deliver(joinFrom(kHigh, 3));
    setLink(kHigh, 3, true);
    // Gives a wrongly started move the chance to show before the call and the panel are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(session->call(), second);
    EXPECT_EQ(session->ownSlot(), 3);
}

TEST_F(StudioSessionSlotsTest, PeersPicturesLiveUntilTheLeave)
{
    model.setRoomCode(room);
    blockingWait(session->toggleCamera());
    const auto call = session->call();
    // The test opened this stream and disposes of it itself at the end, after the leave has let go
    // of the renderer that showed it.
    const auto remote = rtc::testing::openSyntheticStream(660.0);
    deliver(joinFrom(kA, 1));
    setLink(kA, 1, true);
    call->remoteStreamArrived(kA, 1, remote);
    ASSERT_TRUE(processEventsUntil([&] { return session->pictures().hasRenderer(kA); }));
    // Taken before the leave because the session no longer hands out the renderer afterwards. Its
    // source object is what tells a disposed renderer from one that was merely forgotten.
    const auto renderer = session->pictures().rendererOf(kA);
    ASSERT_NE(session->panelPictures()->videoViewForSlot(1), nullptr);
    EXPECT_FALSE(session->panelPictures()->videoViewForSlot(1)->mirrored());

    blockingWait(session->leaveCall());
    EXPECT_FALSE(session->pictures().hasRenderer(kA));
    EXPECT_EQ(renderer->srcObject(), nullptr) << "disposed";
    EXPECT_EQ(session->panelPictures()->videoViewForSlot(1), nullptr);
    EXPECT_FALSE(session->pictures().watchdogRunning());
    blockingWait(remote->dispose());
}

}  // namespace
}  // namespace velmarine::session

// The free-panel probe against the real edge service, whose clock the test
// moves: the stamps and the history it reads are the edge's own.
#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include "app/session/call/edge_client.h"
#include "app/session/call/peer_id.h"
#include "app/session/call/signal_message.h"
#include "app/session/panels/free_slot_probe.h"
#include "platform/net/network_http_client.h"
#include "tests/app/session/relaxed_edge_args.h"
#include "tests/edge/edge_process.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::session {
namespace {

using edge::test::EdgeProcess;
using testing::blockingWait;

// These tests post signals into a room on a locally started edge process and check which panel
// number probeFreeSlot returns. post stamps and sends one message, announce builds a peer's join
// on top of it, and probe reads the room back. History adds up within a test, so each expected
// number depends on the announcements before it.
const QString kHost = QStringLiteral("peer_~host001");
const QString kA = QStringLiteral("peer_~aaaaaaa");
const QString kB = QStringLiteral("peer_~bbbbbbb");
const QString kC = QStringLiteral("peer_~ccccccc");

class FreeSlotEdgeTest : public ::testing::Test
{
protected:
    static EdgeProcess::Options edgeOptions()
    {
        EdgeProcess::Options options;
        options.args = testing::kRelaxedEdgeArgs;
        options.fakeClock = true;
        return options;
    }

    void post(SignalMessage message, const QString &sender)
    {
        message.senderId = sender;
        // The id is made from the edge's own clock, so it keeps in step when the test moves that
        // clock.
        message.id = makeMessageId(sender, edge.clockMs());
        blockingWait(client->send(room, message.toJson(), EdgeClient::kSendDeadline));
    }

    void announce(const QString &sender, int slot)
    {
        SignalMessage join = SignalMessage::ofType(SignalType::peerJoin);
        join.slotIndex = slot;
        join.participant = Participant{sender, QString(), QString()};
        join.cameraOn = true;
        post(join, sender);
    }

    int probe(QSet<QString> ownPeerIds = {}) { return blockingWait(probeFreeSlot(client, room, ownPeerIds)); }

    // Declared before client, whose initializer asks it for the port.
    EdgeProcess edge{edgeOptions()};
    std::shared_ptr<EdgeClient> client = std::make_shared<EdgeClient>(
        net::NetworkHttpClient::create(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge.port())));
    QString room = testing::newRoomCode();
};

TEST_F(FreeSlotEdgeTest, GuestsTakeTheFreePanelsOfTheRoomsRecentHistory)
{
    ASSERT_TRUE(edge.started());
    EXPECT_EQ(probe(), 1);  // a room no one opened yet
    announce(kHost, 0);
    EXPECT_EQ(probe(), 1);
    announce(kA, 1);
    EXPECT_EQ(probe(), 2);
    announce(kB, 2);
    EXPECT_EQ(probe(), 3);
    // With kB left out only panel 1 is held, so 2 is free.
    EXPECT_EQ(probe({kB}), 2);  // the own earlier call does not count

    post(SignalMessage::ofType(SignalType::peerLeave), kA);
    announce(kC, 1);
    EXPECT_EQ(probe(), 3);
    // Counting this join would fill panels 1 to 3, and a full room gives 1.
    announce(kA, 3);  // back after leaving: still ignored
    EXPECT_EQ(probe(), 3);

    // 16 s later only the newest announcements count.
    edge.advanceClockMs(16000);
    // This join sets the newest stamp. kB's join on panel 2 is now at least 16 s older, outside
    // the 15 s window, so 2 is free again.
    announce(kC, 1);
    EXPECT_EQ(probe(), 2);
}

TEST_F(FreeSlotEdgeTest, AnEdgeThatIsGoneGivesPanelOne)
{
    // Panel 1 is held, so an answer read from the room would be 2; the 1 below is the fallback.
    announce(kA, 1);
    edge.terminate();
    EXPECT_EQ(probe(), 1);
}

}  // namespace
}  // namespace velmarine::session

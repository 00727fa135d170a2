// Which panel each person of a call takes: display slots on the host and on a
// guest, staleness, the peers' cards, the collision of two guests on one panel,
// moving a peer's panel and the own panel chosen to join.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/app/session/qt_printers.h"

#include "tests/app/session/panels/slots_test_session.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using testing::SlotsTestSession;

// Peer ids are "peer_~" and seven characters; these sort below and above any
// id a call makes for itself.
const QString kLow = QStringLiteral("peer_~000000");
const QString kHigh = QStringLiteral("peer_~zzzzzzzz");
const QString kA = QStringLiteral("peer_~aaaaaaa");
const QString kB = QStringLiteral("peer_~bbbbbbb");
const QString kC = QStringLiteral("peer_~ccccccc");

Participant person(const char *name, const char *title = "")
{
    return Participant{QString::fromUtf8(name), QString::fromUtf8(title), QString()};
}

class PanelSlotsTest : public ::testing::Test
{
protected:
    // A call on the given own panel.
    void startOn(int ownSlot)
    {
        s.panels.takeOwnSlot(ownSlot);
        s.newCall();
    }

    QString cardName(int panel) const { return s.model.stage().speakers().at(panel).name(); }
    QString cardTitle(int panel) const { return s.model.stage().speakers().at(panel).title(); }

    SlotsTestSession s;
};

TEST_F(PanelSlotsTest, HostShowsPeersInTheOrderTheyAppear)
{
    startOn(0);
    s.call->peersChanged();  // nothing connected yet
    s.panels.onParticipant(2, person("Bea", "Producer"), kB);
    s.panels.onParticipant(1, person("Cem"), kC);
    s.panels.onParticipant(3, person("Ana"), kA);

    EXPECT_EQ(s.panels.displaySlotOf(kB), 1);
    EXPECT_EQ(s.panels.displaySlotOf(kC), 2);
    EXPECT_EQ(s.panels.displaySlotOf(kA), 3);
    EXPECT_EQ(s.model.stage().panelCount(), 4);
    EXPECT_EQ(cardName(1), QStringLiteral("Bea"));
    EXPECT_EQ(cardTitle(1), QStringLiteral("Producer"));
    // A peer keeps its panel whatever it announces later.
    s.panels.onParticipant(3, person("Bea"), kB);
    EXPECT_EQ(s.panels.displaySlotOf(kB), 1);
}

TEST_F(PanelSlotsTest, GuestHonoursAFreeAnnouncedPanel)
{
    startOn(1);
    s.panels.onParticipant(0, person("Host"), kA);
    s.panels.onParticipant(3, person("Cem"), kC);
    EXPECT_EQ(s.panels.displaySlotOf(kA), 0);
    EXPECT_EQ(s.panels.displaySlotOf(kC), 3);
    EXPECT_EQ(s.model.stage().panelCount(), 4);

    // Panel 3 is shown already: the next one who claims it takes the first free.
    s.panels.onParticipant(3, person("Bea"), kB);
    EXPECT_EQ(s.panels.displaySlotOf(kB), 2);
    // Out of range: nothing at all.
    s.panels.onParticipant(4, person("Dan"), kHigh);
    EXPECT_FALSE(s.panels.announcedSlotOf(kHigh));
    EXPECT_FALSE(s.panels.assignDisplaySlot(kHigh, 2));  // every panel taken
}

TEST_F(PanelSlotsTest, LostLinksFreeTheirPanelAtTheNextAssignment)
{
    startOn(1);
    EXPECT_EQ(s.panels.assignDisplaySlot(kA, 2), 2);
    EXPECT_EQ(s.panels.assignDisplaySlot(kB, 3), 3);

    // kA's connection failed: stale at once. kB has no link: it keeps its panel 8 s.
    s.setLink(kA, 2, false, false, rtc::PeerConnectionState::Failed);
    EXPECT_TRUE(s.panels.isStaleDisplaySlot(kA));
    s.clock->advance(8000ms);
    EXPECT_FALSE(s.panels.isStaleDisplaySlot(kB));
    EXPECT_EQ(s.panels.assignDisplaySlot(kC, 2), 2);
    EXPECT_FALSE(s.panels.displaySlotOf(kA));
    EXPECT_EQ(s.panels.displaySlotOf(kB), 3);

    s.clock->advance(1ms);
    EXPECT_TRUE(s.panels.isStaleDisplaySlot(kB));
    EXPECT_EQ(s.panels.assignDisplaySlot(kHigh, 3), 3);
    EXPECT_FALSE(s.panels.displaySlotOf(kB));
}

TEST_F(PanelSlotsTest, PeerCardsKeepTheOwnNameWhereThePeerGaveNone)
{
    startOn(0);
    s.panels.onParticipant(1, person("  ", "Editor"), kA);
    EXPECT_EQ(cardName(1), QStringLiteral("Guest 2"));
    EXPECT_EQ(cardTitle(1), QStringLiteral("Editor"));
    // Unknown peers and panels without a card change nothing.
    const auto before = s.model.stage().speakers();
    s.panels.applyPeerCard(kB, 1);
    s.panels.applyPeerCard(kA, 7);
    EXPECT_EQ(s.model.stage().speakers(), before);
}

TEST_F(PanelSlotsTest, ConnectedPeersWithoutAnAnnouncementTakeTheirLinksSlot)
{
    startOn(2);
    s.setLink(kA, 3, true);
    EXPECT_EQ(s.panels.displaySlotOf(kA), 3);
    EXPECT_EQ(s.model.liveCount(), 2);
    EXPECT_EQ(s.panels.peerAtSlot(3), kA);
    EXPECT_TRUE(s.panels.slotHasPeer(3));
    EXPECT_FALSE(s.panels.slotHasPeer(2));
    EXPECT_EQ(s.panels.otherSlots(), (QList<int>{0, 1, 3}));

    // A peer shown but not connected is at no panel.
    s.setLink(kA, 3, false, true, rtc::PeerConnectionState::Connecting);
    EXPECT_FALSE(s.panels.peerAtSlot(3));
    EXPECT_EQ(s.model.liveCount(), 1);
}

TEST_F(PanelSlotsTest, TheHigherOfTwoGuestsOnOnePanelMovesAndStartsANewCall)
{
    startOn(2);
    s.model.stage().setSpeaker(
        2,
        s.model.stage().speakers().at(2).copyWith({.name = QStringLiteral("Me"), .title = QStringLiteral("Co-host")}));
    const QString firstCall = s.call->ownPeerId();
    s.panels.onParticipant(0, person("Host"), kA);
    s.panels.onParticipant(2, person("Low"), kLow);
    // Not connected yet: nobody moves.
    EXPECT_EQ(s.callStarts, 0);

    s.setLink(kLow, 2, true);
    EXPECT_EQ(s.callStarts, 1);
    EXPECT_EQ(s.panels.ownSlot(), 1);  // panel 0 is the host's, 2 the lower id's
    EXPECT_EQ(s.model.stage().mySlot(), 1);
    EXPECT_EQ(cardName(1), QStringLiteral("Me"));
    EXPECT_EQ(cardTitle(1), QStringLiteral("Co-host"));
    EXPECT_EQ(cardName(2), QStringLiteral("Guest 3"));
    EXPECT_NE(s.call->ownPeerId(), firstCall);
    EXPECT_TRUE(s.panels.ownPeerIds()->contains(firstCall));
    EXPECT_FALSE(s.panels.reslotting());
}

TEST_F(PanelSlotsTest, TheLowerOfTwoGuestsOnOnePanelKeepsIt)
{
    startOn(2);
    s.panels.onParticipant(2, person("High"), kHigh);
    s.setLink(kHigh, 2, true);
    EXPECT_EQ(s.callStarts, 0);
    EXPECT_EQ(s.panels.ownSlot(), 2);
}

TEST_F(PanelSlotsTest, AMoveEndsClearedWhenNoPanelIsFreeOrTheCallCannotStart)
{
    startOn(2);
    s.panels.onParticipant(0, person("Host"), kA);
    s.panels.onParticipant(1, person("Bea"), kB);
    s.panels.onParticipant(3, person("Cem"), kC);
    s.panels.onParticipant(2, person("Low"), kLow);
    s.setLink(kLow, 2, true);
    EXPECT_EQ(s.callStarts, 0);
    EXPECT_EQ(s.panels.ownSlot(), 2);
    EXPECT_FALSE(s.panels.reslotting());

    s.panels.forgetCall();  // every panel free again
    s.failCallStart = true;
    EXPECT_THROW(testing::blockingWait(s.panels.moveOwnSlot()), std::runtime_error);
    EXPECT_EQ(s.panels.ownSlot(), 0);
    EXPECT_FALSE(s.panels.reslotting());
}

TEST_F(PanelSlotsTest, MovingAPeerOntoAnotherSwapsThemWithTheirNames)
{
    startOn(0);
    s.panels.onParticipant(1, person("Ana", "Host"), kA);
    s.panels.onParticipant(2, person("Bea", "Guest"), kB);
    s.setLink(kA, 1, true);
    s.setLink(kB, 2, true);
    const int before = s.notifications;

    s.panels.movePeerPanel(1, 2);
    EXPECT_EQ(s.panels.displaySlotOf(kA), 2);
    EXPECT_EQ(s.panels.displaySlotOf(kB), 1);
    EXPECT_EQ(cardName(1), QStringLiteral("Bea"));
    EXPECT_EQ(cardName(2), QStringLiteral("Ana"));
    EXPECT_EQ(cardTitle(2), QStringLiteral("Host"));
    EXPECT_EQ(s.notifications, before + 1);

    // To a free panel: the peer goes, the cards swap, a panel is added.
    s.panels.movePeerPanel(2, 3);
    EXPECT_EQ(s.panels.peerAtSlot(3), kA);
    EXPECT_EQ(cardName(3), QStringLiteral("Ana"));
    EXPECT_EQ(s.model.stage().panelCount(), 4);
}

TEST_F(PanelSlotsTest, MovesOntoTheOwnPanelOrFromAnEmptyOneDoNothing)
{
    startOn(0);
    s.panels.onParticipant(1, person("Ana"), kA);
    s.setLink(kA, 1, true);
    const auto cards = s.model.stage().speakers();
    const std::vector<std::pair<int, int>> moves{{1, 0}, {1, 1}, {1, 4}, {1, -1}, {2, 1}};
    for (const auto &[from, to] : moves) {
        s.panels.movePeerPanel(from, to);
        EXPECT_EQ(s.panels.displaySlotOf(kA), 1) << from << "->" << to;
    }
    EXPECT_EQ(s.model.stage().speakers(), cards);
}

TEST_F(PanelSlotsTest, JoiningSetsThePanelCountFromTheOwnPanel)
{
    s.model.settings().updateProfile(QStringLiteral("Dana"), QStringLiteral("Reporter"));
    s.panels.takeOwnSlot(3);
    EXPECT_EQ(s.panels.ownSlot(), 3);
    EXPECT_EQ(s.model.stage().mySlot(), 3);
    EXPECT_EQ(s.model.stage().panelCount(), 4);
    EXPECT_EQ(cardName(3), QStringLiteral("Dana"));
    EXPECT_EQ(cardTitle(3), QStringLiteral("Reporter"));

    s.panels.takeOwnSlot(1);
    EXPECT_EQ(s.model.stage().panelCount(), 2);
    EXPECT_EQ(cardName(1), QStringLiteral("Dana"));
    EXPECT_EQ(cardName(3), QStringLiteral("Guest 4"));
}

TEST_F(PanelSlotsTest, ForgettingACallCountsTheLeave)
{
    startOn(0);
    s.panels.onParticipant(1, person("Ana"), kA);
    const int generation = s.panels.callGeneration();
    s.panels.forgetCall();
    EXPECT_EQ(s.panels.callGeneration(), generation + 1);
    EXPECT_FALSE(s.panels.displaySlotOf(kA));
    EXPECT_FALSE(s.panels.announcedSlotOf(kA));
    EXPECT_FALSE(s.panels.peerCardOf(kA));
}

}  // namespace
}  // namespace velmarine::session

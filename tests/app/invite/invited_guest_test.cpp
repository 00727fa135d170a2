// Where an invited guest lands: one more panel below four, panel 2 at four,
// never the local user's own panel; and the link that comes after the pause.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/core/studio_model.h"
#include "app/invite/invited_guest.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using velmarine::testing::blockingWait;

namespace {

const QUrl kBase(QStringLiteral("https://edge.test"));

class InvitedGuestTest : public ::testing::Test
{
protected:
    std::unique_ptr<core::StudioModel> makeModel()
    {
        return std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
    }
    QTemporaryDir dir;
};

TEST_F(InvitedGuestTest, BelowFourPanelsTheGuestTakesANewLastPanel)
{
    auto model = makeModel();
    model->setRoomCode(QStringLiteral("K7P2QX"));
    core::StageLayout &stage = model->stage();
    ASSERT_EQ(stage.panelCount(), 2);
    QSignalSpy changed(model.get(), &core::StudioModel::changed);

    const QString link = blockingWait(invite::addInvitedGuest(*model, QStringLiteral("  ana@example.com \t"),
                                                              QStringLiteral("  "), QString(), kBase));
    EXPECT_EQ(stage.panelCount(), 3);
    ASSERT_GE(stage.speakers().size(), 3);
    const core::SpeakerCard &card = stage.speakers()[2];
    EXPECT_EQ(card.name(), QStringLiteral("Guest 3"));
    EXPECT_EQ(card.title(), QStringLiteral("Guest Speaker"));
    EXPECT_EQ(card.contact(), QStringLiteral("ana@example.com"));
    EXPECT_EQ(card.id(), QStringLiteral("speaker_3"));
    EXPECT_EQ(card.color(), core::kSpeakerColors[2]);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(link, QStringLiteral("https://edge.test/join/K7P2QX?guest=ana%40example.com"));

    // A name and title given are taken as typed, trimmed; the flags of the card stay.
    blockingWait(invite::addInvitedGuest(*model, QStringLiteral("+1 555 0199"), QStringLiteral(" Tessa Norland "),
                                         QStringLiteral(" Author "), kBase));
    EXPECT_EQ(stage.panelCount(), 4);
    EXPECT_EQ(stage.speakers()[3].name(), QStringLiteral("Tessa Norland"));
    EXPECT_EQ(stage.speakers()[3].title(), QStringLiteral("Author"));
    EXPECT_EQ(stage.speakers()[3].contact(), QStringLiteral("+1 555 0199"));
    EXPECT_EQ(stage.speakers()[3].initials(), QStringLiteral("TN"));
    EXPECT_TRUE(stage.speakers()[3].showLowerThird());
    // Each press uses one more panel, however often one guest is invited.
    EXPECT_EQ(stage.speakers()[2].contact(), QStringLiteral("ana@example.com"));
}

TEST_F(InvitedGuestTest, AtFourPanelsOnlyPanelTwoTakesTheContact)
{
    auto model = makeModel();
    core::StageLayout &stage = model->stage();
    stage.choosePanelCount(4);
    stage.setSpeaker(1,
                     stage.speakers()[1].copyWith(
                         {.name = QStringLiteral("Mo"), .title = QStringLiteral("Chef"), .speaking = true}));
    const QList<core::SpeakerCard> before = stage.speakers();

    invite::placeInvitedGuest(stage, QStringLiteral(" new@example.com "), QString(), QString());
    EXPECT_EQ(stage.panelCount(), 4);
    EXPECT_EQ(stage.speakers()[1], before[1].copyWith({.contact = QStringLiteral("new@example.com")}));
    for (int i : {0, 2, 3})
        EXPECT_EQ(stage.speakers()[i], before[i]) << "card " << i;

    invite::placeInvitedGuest(stage, QStringLiteral("x@example.com"), QStringLiteral("Iris"), QStringLiteral("Host"));
    EXPECT_EQ(stage.speakers()[1].name(), QStringLiteral("Iris"));
    EXPECT_EQ(stage.speakers()[1].title(), QStringLiteral("Host"));
    EXPECT_TRUE(stage.speakers()[1].speaking());
}

// The invite never lands on the own card, wherever the own panel lies: its
// contact would go to the edge service and every peer with the next call.
TEST_F(InvitedGuestTest, TheOwnCardIsNeverTheGuests)
{
    struct Case
    {
        const char *what;
        int panelCount;
        int ownSlot;
        int countAfter;
        int guestIndex;
    };
    const Case cases[] = {
        {"host in panel 1, two panels", 2, 0, 3, 2},   {"own panel 2 at four panels", 4, 1, 4, 2},
        {"own panel 3 beyond two panels", 2, 2, 4, 3}, {"own panel 4 beyond three panels", 3, 3, 4, 1},
        {"own panel 4 beyond one panel", 1, 3, 2, 1},  {"own panel 4 at four panels", 4, 3, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto model = makeModel();
        core::StageLayout &stage = model->stage();
        stage.ensurePanelCount(4);
        stage.setPanelCount(c.panelCount);
        stage.setMySlot(c.ownSlot);
        const core::SpeakerCard own = stage.speakers()[c.ownSlot];

        const int index = invite::placeInvitedGuest(stage, QStringLiteral("g@example.com"), QString(), QString());
        EXPECT_EQ(index, c.guestIndex);
        EXPECT_EQ(stage.panelCount(), c.countAfter);
        EXPECT_EQ(stage.speakers()[c.guestIndex].contact(), QStringLiteral("g@example.com"));
        EXPECT_EQ(stage.speakers()[c.ownSlot], own);
    }
}

TEST_F(InvitedGuestTest, TheLinkTakesTheRoomCodeHeldAfterThePause)
{
    auto model = makeModel();
    model->setRoomCode(QStringLiteral("abcd23"));
    auto task = invite::addInvitedGuest(*model, QStringLiteral("a@b.c"), QString(), QString(), kBase);
    // The panel is there before any wait.
    EXPECT_EQ(model->stage().panelCount(), 3);
    // A join during the pause moves the link to the joined room.
    model->setRoomCode(QStringLiteral("zyx987"));
    EXPECT_EQ(blockingWait(std::move(task)), QStringLiteral("https://edge.test/join/ZYX987?guest=a%40b.c"));

    // A model that goes during the pause gives no link.
    auto gone = makeModel();
    auto orphan = invite::addInvitedGuest(*gone, QStringLiteral("a@b.c"), QString(), QString(), kBase);
    gone.reset();
    EXPECT_EQ(blockingWait(std::move(orphan)), QString());
}

}  // namespace

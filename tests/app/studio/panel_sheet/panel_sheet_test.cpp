// The panel sheet of each kind of panel over a real model and fake panels:
// titles, rows and chips, what each action moves or opens, what is taken once
// at opening and what follows the model; the stage's taps reaching it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/looks/design_panel/design_text_field.h"
#include "app/looks/design_panel/lower_third_name_editor.h"
#include "app/studio/panel_sheet/move_chips.h"
#include "app/studio/panel_sheet/panel_sheet.h"
#include "app/studio/panel_sheet/panel_sheet_rules.h"
#include "app/studio/panel_sheet/slot_move_actions.h"
#include "app/studio/stage/stage_capture_boundary.h"
#include "app/studio/stage/stage_panel.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_page.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/sheet_list_row.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::studio;
using velmarine::testing::processEventsUntil;

namespace {

// The texts in display order, so a test compares all buttons at once; the overload below does the
// same for list rows.
QStringList labels(const QList<QAbstractButton *> &buttons)
{
    QStringList out;
    for (const QAbstractButton *button : buttons)
        out.append(button->text());
    return out;
}

QStringList labels(const QList<ui::SheetListRow *> &rows)
{
    QStringList out;
    for (const ui::SheetListRow *row : rows)
        out.append(row->title());
    return out;
}

TEST(PanelSheetRules, TitlesAndLabels)
{
    // The index counts from 0 and the title from 1, so index 3 reads "Panel 4". Only a peer's
    // title uses the name passed in; the own and the empty panel ignore it.
    PanelSheetState own;
    own.mine = true;
    PanelSheetState peer;
    peer.index = 1;
    peer.heldByPeer = true;
    PanelSheetState empty;
    empty.index = 3;
    EXPECT_EQ(panelSheetTitle(own, QStringLiteral("You")), QStringLiteral("Panel 1 (you)"));
    EXPECT_EQ(panelSheetTitle(peer, QStringLiteral("Mo")), QStringLiteral("Panel 2: Mo"));
    EXPECT_EQ(panelSheetTitle(empty, QStringLiteral("Guest 4")), QStringLiteral("Panel 4 is empty"));
    // A name is text, never a pattern: "%1" in a name stays as typed.
    EXPECT_EQ(panelSheetTitle(peer, QStringLiteral("50%1 off")), QStringLiteral("Panel 2: 50%1 off"));

    // The pair is the target's index and whether a peer holds it. Only a held target names its
    // occupant, because moving there swaps the two: {3, true} gives "Panel 4 (swap with Iris)".
    EXPECT_EQ(moveChipLabel({2, false}, QStringLiteral("Guest 3")), QStringLiteral("Panel 3"));
    EXPECT_EQ(moveChipLabel({3, true}, QStringLiteral("Iris")), QStringLiteral("Panel 4 (swap with Iris)"));
    EXPECT_EQ(moveHereLabel(2, QStringLiteral("Iris %1")), QStringLiteral("Move Iris %1 here (from panel 3)"));
    EXPECT_EQ(emptyPanelText(QStringLiteral("K7P2QX")),
              QStringLiteral("Nobody is here yet. Share your room code K7P2QX or create an invite link. A guest who "
                             "joins takes the first free panel, and you can move them afterwards."));
}

TEST(SlotMoveActions, TargetsLeaveOutTheOwnPanel)
{
    FakePanelPictures pictures;
    // Differs on purpose from the 0 passed to of() below: with a session its own slot decides, so
    // 2 is left out and {0, 1, 3} remain. Without a session the second argument is used instead,
    // as the last part of this test shows.
    pictures.own = 2;
    pictures.peers = {0, 3};
    SlotMoveActions actions = SlotMoveActions::of(&pictures, 0);
    EXPECT_EQ(actions.otherSlots, (QList<int>{0, 1, 3}));
    EXPECT_TRUE(actions.isSlotHeldByPeer(3));
    EXPECT_FALSE(actions.isSlotHeldByPeer(2));  // the own panel is no peer's
    EXPECT_FALSE(actions.isSlotHeldByPeer(1));
    actions.movePeer(3, 1);
    ASSERT_EQ(pictures.moves.size(), 1u);
    EXPECT_EQ(pictures.moves[0], std::make_pair(3, 1));

    // Without a session nobody stands anywhere and nothing moves.
    const SlotMoveActions none = SlotMoveActions::of(nullptr, 1);
    EXPECT_EQ(none.otherSlots, (QList<int>{0, 2, 3}));
    EXPECT_FALSE(none.isSlotHeldByPeer(0));
    // There is nobody to pass the move to, so the call must simply do nothing.
    none.movePeer(0, 2);
}

// Opens panel sheets directly, without a studio page. The model supplies names, room code and
// panel count, while the fake panels say who stands where and record the moves asked for; they
// never carry a move out.
class PanelSheetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        model->setRoomCode(QStringLiteral("K7P2QX"));
        // Four panels, so that the indexes 0 to 3 used by the tests are all on screen.
        model->stage().setPanelCount(4);
    }

    // A speaker is replaced by a changed copy, not edited in place; notify() then tells the
    // listeners, so a sheet that is already open can follow.
    void name(int index, const QString &text)
    {
        model->stage().setSpeaker(index, model->stage().speakers()[index].copyWith({.name = text}));
        model->stage().notify();
    }

    // The move actions are made anew from the fake at each call, so set own and peers before
    // opening. Returns null if no sheet opened or its body is of another type.
    PanelSheet *open(int index)
    {
        sheet = openPanelSheet(fixture.content, *model, index, SlotMoveActions::of(&pictures, pictures.own));
        return sheet ? qobject_cast<PanelSheet *>(sheet->body()) : nullptr;
    }

    QTemporaryDir dir;
    studio::testing::OverlayFixture fixture;
    std::unique_ptr<core::StudioModel> model;
    FakePanelPictures pictures;
    // Becomes null by itself once the sheet is deleted. A closed sheet may or may not be gone yet,
    // which is why the tests ask for "sheet && sheet->isOpen()".
    QPointer<ui::BottomSheet> sheet;
};

// Each kind of panel and what its sheet offers; the own panel is never a target.
TEST_F(PanelSheetFixture, RowsAndChipsPerKindOfPanel)
{
    struct Case
    {
        const char *what;
        int own;
        QList<int> peers;
        int tapped;
        QString title;
        bool edit;
        QStringList chips;  // empty: no "Move to panel"
        QStringList moveHere;
    };
    // Chips list every panel except the tapped and the own one. With own 0, peers 1 and 3 and a
    // tap on 1, that leaves 2, which is free, and 3, which is a swap with Iris. An empty panel
    // turns this round and offers one row for each peer who could move in.
    const QList<Case> cases = {
        {"the host's own panel", 0, {1}, 0, "Panel 1 (you)", true, {}, {}},
        {"a guest's own panel", 2, {0}, 2, "Panel 3 (you)", true, {}, {}},
        {"a peer, another peer in panel 4",
         0,
         {1, 3},
         1,
         "Panel 2: Mo",
         true,
         {"Panel 3", "Panel 4 (swap with Iris)"},
         {}},
        {"a peer seen by a guest in panel 3", 2, {0}, 0, "Panel 1: Host Ana", true, {"Panel 2", "Panel 4"}, {}},
        {"an empty panel, nobody anywhere", 0, {}, 2, "Panel 3 is empty", false, {}, {}},
        {"an empty panel, guests in 2 and 4",
         0,
         {1, 3},
         2,
         "Panel 3 is empty",
         false,
         {},
         {"Move Mo here (from panel 2)", "Move Iris here (from panel 4)"}},
    };
    name(0, QStringLiteral("Host Ana"));
    name(1, QStringLiteral("Mo"));
    name(3, QStringLiteral("Iris"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pictures.own = c.own;
        pictures.peers = c.peers;
        // The model and the fake panels each keep the own slot, so the two must be set together or
        // the sheet would get conflicting answers.
        model->stage().setMySlot(c.own);
        PanelSheet *body = open(c.tapped);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->title(), c.title);
        EXPECT_EQ(body->editRow() != nullptr, c.edit);
        if (body->editRow()) {
            EXPECT_EQ(body->editRow()->title(), QStringLiteral("Edit name & title"));
        }
        // A sheet without chips has a null moveChips(), read here as an empty list so that one
        // comparison fits all kinds.
        EXPECT_EQ(body->moveChips() ? labels(body->moveChips()->chips()) : QStringList(), c.chips);
        EXPECT_EQ(labels(body->moveHereRows()), c.moveHere);
        // Editing and inviting exclude each other: a held panel has a name to edit, an empty one
        // has room for a guest.
        EXPECT_EQ(body->inviteRow() != nullptr, !c.edit);
        if (body->emptyText()) {
            EXPECT_TRUE(body->emptyText()->text().contains(QStringLiteral("room code K7P2QX or")));
        }
        sheet->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(PanelSheetFixture, ChipsAndMoveRowsCloseTheSheetThenMove)
{
    // The fake only records moves, so the peers stay in 1 and 2 for the whole test, whatever is
    // clicked.
    pictures.peers = {1, 2};
    PanelSheet *body = open(1);
    QTest::mouseClick(body->moveChips()->chips()[0], Qt::LeftButton);  // panel 3, held: a swap
    EXPECT_FALSE(sheet && sheet->isOpen());
    ASSERT_EQ(pictures.moves.size(), 1u);
    EXPECT_EQ(pictures.moves[0], std::make_pair(1, 2));

    // A chip for a panel beyond the count is offered; the session raises the count.
    model->stage().setPanelCount(2);
    body = open(1);
    // Only two panels are on screen now, yet panels 3 and 4 are still offered. The peer in slot 2
    // was given no name and appears as "Guest 3".
    EXPECT_EQ(labels(body->moveChips()->chips()), (QStringList{"Panel 3 (swap with Guest 3)", "Panel 4"}));
    QTest::mouseClick(body->moveChips()->chips()[1], Qt::LeftButton);
    EXPECT_EQ(pictures.moves.back(), std::make_pair(1, 3));

    body = open(3);
    ASSERT_EQ(body->moveHereRows().size(), 2);
    // Rows follow the order of the slots: row 0 is the peer in 1, row 1 the peer in 2, so this
    // click moves 2 to 3.
    QTest::mouseClick(body->moveHereRows()[1], Qt::LeftButton);
    EXPECT_FALSE(sheet && sheet->isOpen());
    EXPECT_EQ(pictures.moves.back(), std::make_pair(2, 3));
    EXPECT_EQ(pictures.moves.size(), 3u);
}

// Who stands where is taken when the sheet opens; names and the room code
// follow the model while it stays open.
TEST_F(PanelSheetFixture, OccupantsAreFixedAtOpeningNamesFollowTheModel)
{
    pictures.peers = {1};
    PanelSheet *peer = open(1);
    pictures.peers = {1, 3};  // someone joins meanwhile: not seen until reopened
    name(1, QStringLiteral("Mo Renamed"));
    EXPECT_EQ(peer->title(), QStringLiteral("Panel 2: Mo Renamed"));
    // Slot 3 has a peer by now, but the chip still reads plain "Panel 4" without a swap, because
    // the sheet keeps the occupants it was opened with.
    EXPECT_EQ(labels(peer->moveChips()->chips()), (QStringList{"Panel 3", "Panel 4"}));
    sheet->close();

    pictures.peers = {2};
    PanelSheet *empty = open(1);
    name(2, QStringLiteral("Zoe"));
    model->setRoomCode(QStringLiteral("ABCD23"));
    // The row was built before the renaming, so the new name can only have come through the model.
    EXPECT_EQ(labels(empty->moveHereRows()), QStringList{"Move Zoe here (from panel 3)"});
    EXPECT_TRUE(empty->emptyText()->text().contains(QStringLiteral("room code ABCD23 or")));
}

TEST_F(PanelSheetFixture, InviteRowOpensTheInviteDialogOverTheContext)
{
    // No peers are set and the own slot is 0, so index 2 is an empty panel, the kind that has an
    // invite row.
    PanelSheet *body = open(2);
    QTest::mouseClick(body->inviteRow(), Qt::LeftButton);
    EXPECT_FALSE(sheet && sheet->isOpen());
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), QStringLiteral("Add Speaker via Email or Phone"));
    EXPECT_EQ(fixture.host->routes().size(), 1);
}

// "Edit name & title" closes the sheet, then opens the panel's editor alone in
// its dialog; edits apply at once, and "Done" only closes.
TEST_F(PanelSheetFixture, EditRowOpensTheNameAndTitleDialogOfThatPanel)
{
    // The own panel and a peer's, as both kinds can be edited; the editor must belong to the
    // tapped one.
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        pictures.peers = {1};
        PanelSheet *body = open(index);
        QTest::mouseClick(body->editRow(), Qt::LeftButton);
        EXPECT_FALSE(sheet && sheet->isOpen());
        auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(fixture.host->routes().size(), 1);
        EXPECT_EQ(dialog->title(), QStringLiteral("Name & title"));
        EXPECT_GE(dialog->content()->sizeHint().width(), 380);
        const auto editors = dialog->findChildren<looks::LowerThirdNameEditor *>();
        ASSERT_EQ(editors.size(), 1);
        EXPECT_EQ(editors[0]->panelIndex(), index);

        QLineEdit *name = editors[0]->nameField()->editor();
        // With the old name selected, the first key replaces it instead of adding to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Noor"));
        // Checked while the dialog is still open, to show that the edit does not wait for "Done".
        EXPECT_EQ(model->stage().speakers()[index].name(), QStringLiteral("Noor"));
        ASSERT_TRUE(dialog->action(QStringLiteral("Done")));
        QTest::mouseClick(dialog->action(QStringLiteral("Done")), Qt::LeftButton);
        EXPECT_FALSE(dialog->isOpen());
        // Closing must not restore the earlier name either.
        EXPECT_EQ(model->stage().speakers()[index].name(), QStringLiteral("Noor"));
    }
}

// The studio page opens the sheet of the tapped panel with the session's panels.
TEST_F(PanelSheetFixture, ATapOnTheStageOpensThatPanelsSheet)
{
    FakeStudioSession session;
    // The page is given this session's panels, not the fixture's own, so the move at the end has
    // to show up here.
    session.pictures.peers = {1};
    auto *page = new StudioPage(*model, &session);
    auto *layout = new QVBoxLayout(fixture.content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    fixture.window.resize(1200, 900);
    // Before the stage is shown and laid out, its panels have no dependable place or size for a
    // click.
    ASSERT_TRUE(processEventsUntil([page] { return page->body()->stage()->isVisible(); }));
    QTest::mouseClick(page->body()->stage()->captureBoundary()->panel(1), Qt::LeftButton, {}, QPoint(20, 20));
    auto *opened = qobject_cast<ui::BottomSheet *>(fixture.host->topRoute());
    ASSERT_TRUE(opened);
    auto *body = qobject_cast<PanelSheet *>(opened->body());
    ASSERT_TRUE(body);
    // No name was set for this panel, so the expected title takes the default one from the model.
    EXPECT_EQ(body->title(), QStringLiteral("Panel 2: ") + model->stage().speakers()[1].name());
    QTest::mouseClick(body->moveChips()->chips()[0], Qt::LeftButton);
    ASSERT_EQ(session.pictures.moves.size(), 1u);
    // The own slot is 0 and panel 1 was tapped, which leaves 2 and 3 as targets; the first chip
    // therefore moves 1 to 2.
    EXPECT_EQ(session.pictures.moves[0], std::make_pair(1, 2));
}

}  // namespace

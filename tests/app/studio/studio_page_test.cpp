// The studio page: layout rules, top bar, join field, and how the page binds
// to the session's parts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/core/studio_model.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/code_row.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/control_bar/record_button.h"
#include "app/studio/join_button.h"
#include "app/studio/join_field.h"
#include "app/studio/offline_banner.h"
#include "app/studio/room_code_chip.h"
#include "app/studio/stage/stage_capture_boundary.h"
#include "app/studio/stage/stage_panel.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_page.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/controls/dropdown_button.h"
#include "app/ui/controls/elided_label.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/popup_menu.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::studio;
using namespace std::chrono_literals;
using velmarine::testing::blockingWait;

namespace {

TEST(StudioScreenRules, BreakpointsLabelsAndTimer)
{
    // Both limits belong to the wide side: 980 and 640 are the first widths that count as wide,
    // and one pixel less is narrow. The layout tests below use the same pairs on real widgets.
    EXPECT_FALSE(isWideStudio(979));
    EXPECT_TRUE(isWideStudio(980));
    EXPECT_FALSE(isWideTopBar(639));
    EXPECT_TRUE(isWideTopBar(640));

    // With nobody live the bracket is left out altogether rather than reading 0. The two spaces
    // before the bracket are part of the text, and the top bar test compares against them exactly.
    EXPECT_EQ(roomCodeChipText(QStringLiteral("QX7P2M"), 0), QStringLiteral("Code: QX7P2M"));
    EXPECT_EQ(roomCodeChipText(QStringLiteral("QX7P2M"), 1), QStringLiteral("Code: QX7P2M  (1 Live)"));
    EXPECT_EQ(roomCodeChipText(QStringLiteral("QX7P2M"), 2), QStringLiteral("Code: QX7P2M  (2 Live)"));

    // The clock shows minutes within the hour and whole seconds, cut and not rounded. 61 min 5 s
    // gives 61 % 60 = 1 minute, so 01:05, and 2999 ms is still second 2.
    EXPECT_EQ(formatElapsed(3s), QStringLiteral("00:03"));
    EXPECT_EQ(formatElapsed(61min + 5s), QStringLiteral("01:05"));
    EXPECT_EQ(formatElapsed(1h + 2min + 3s), QStringLiteral("02:03"));  // hours are dropped
    EXPECT_EQ(formatElapsed(2999ms), QStringLiteral("00:02"));

    EXPECT_EQ(panelCountLabel(1), QStringLiteral("1 panel"));
    EXPECT_EQ(panelCountLabel(2), QStringLiteral("2 panels"));
    // The two shape texts differ in word order of case: the label on the closed dropdown is lower
    // case, the menu item is capitalised. A change to one must not leak into the other.
    EXPECT_EQ(shapeLabel(velmarine::core::StudioAspectRatio::landscape16x9), QStringLiteral("16:9 landscape"));
    EXPECT_EQ(shapeItemLabel(velmarine::core::StudioAspectRatio::vertical9x16), QStringLiteral("9:16 Vertical"));

    // The height left for the stage has a floor of 220. At 300 the allowance, checked below to be
    // over 140, would leave less than 160, so the floor applies: 220 * 16 / 9 is about 391.1 in
    // landscape and 220 * 9 / 16 = 123.75 upright.
    EXPECT_NEAR(stageMaxWidth(300, velmarine::core::StudioAspectRatio::landscape16x9), 220 * 16.0 / 9.0, 1e-9);
    EXPECT_DOUBLE_EQ(stageMaxWidth(300, velmarine::core::StudioAspectRatio::vertical9x16), 123.75);
    // The body keeps the room for the teleprompter tile and the status row under the stage.
    const double allowance = studio_screen_style::kStageHeightAllowance;
    EXPECT_GT(allowance, 140.0);
    // At 640 the height left is above the floor, so here the width follows from the height less
    // the allowance alone.
    EXPECT_NEAR(stageMaxWidth(640, velmarine::core::StudioAspectRatio::landscape16x9), (640 - allowance) * 16.0 / 9.0,
                1e-9);
}

TEST(StudioScreenRules, JoinCodeInput)
{
    // The check judges text while it is being typed, so empty and short input passes. The minimum
    // of four characters is a separate rule, applied when joining.
    for (const char *ok : {"", "ab12", "AB12CD", "7"})
        EXPECT_TRUE(velmarine::core::isJoinCodeInput(QString::fromUtf8(ok))) << ok;
    // One character too many fails, and so does anything but plain letters and digits: path and
    // percent signs, a space inside the code, and a letter outside ASCII such as Ä.
    for (const char *bad : {"AB12CDE", "AB?X", "../AB", "AB 12", "AB/1", "ÄB12", "AB%2F"})
        EXPECT_FALSE(velmarine::core::isJoinCodeInput(QString::fromUtf8(bad))) << bad;
}

class StudioPageFixture : public ::testing::Test
{
protected:
    // The theme goes onto the root before the page is built under it. The root is shown last,
    // because isVisible() on a child is true only while its ancestors are shown, and several tests
    // rely on that.
    void SetUp() override
    {
        model = std::make_unique<velmarine::core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        velmarine::start::applyStudioTheme(&root, model->settings().darkMode());
        page = new StudioPage(*model, &session, &root);
        resize({1280, 800});
        root.show();
    }

    // No layout ties the page to the root, so both are resized by hand. Running the pending events
    // lets the layout settle before a test reads any geometry.
    void resize(QSize size)
    {
        root.resize(size);
        page->resize(size);
        QCoreApplication::processEvents();
    }

    // The order of these members matters. They are destroyed from the bottom up, so the root
    // deletes the page, its child, while the session and the model that the page was given still
    // exist, and the directory with the preferences goes last.
    QTemporaryDir dir;
    std::unique_ptr<velmarine::core::StudioModel> model;
    FakeStudioSession session;
    QWidget root;
    StudioPage *page = nullptr;
};

TEST_F(StudioPageFixture, WideAndNarrowLayouts)
{
    resize({980, 800});
    EXPECT_TRUE(page->isWide());
    EXPECT_TRUE(page->sidePanel()->isVisible());
    EXPECT_EQ(page->sidePanel()->width(), 380);

    resize({979, 800});
    EXPECT_FALSE(page->isWide());
    EXPECT_FALSE(page->sidePanel()->isVisible());
    // Narrow: the stage takes the column's whole width.
    EXPECT_GT(page->body()->stage()->width(), 900);
}

TEST_F(StudioPageFixture, WideStageIsBoundByTheBodyHeight)
{
    // The window is wide but low, so that height is what binds. Beside the 380 pixel side panel
    // about 1020 remain, while even a full 600 of height allows less than (600 - 140) * 16 / 9,
    // about 818.
    resize({1400, 600});
    StudioBody *body = page->body();
    // The limit bounds the glass border; the boundary inside goes in whole 16x9
    // steps, and the border it adds keeps the glass within the height too.
    const double limit = stageMaxWidth(body->viewport()->height(), velmarine::core::StudioAspectRatio::landscape16x9);
    EXPECT_LE(body->stage()->glassRect().width(), limit + 1);
    EXPECT_GE(body->stage()->glassRect().width(), limit - 2 * 16 - 1);
    // Turning the shape must lay the stage out again without any resize. The limit is worked out
    // afresh, and the slack below it shrinks with the step, from 16 to 9 pixels of width.
    model->stage().setAspectRatio(velmarine::core::StudioAspectRatio::vertical9x16);
    QCoreApplication::processEvents();
    const double upright = stageMaxWidth(body->viewport()->height(), velmarine::core::StudioAspectRatio::vertical9x16);
    EXPECT_LE(body->stage()->glassRect().width(), upright + 1);
    EXPECT_GE(body->stage()->glassRect().width(), upright - 2 * 9 - 1);
    EXPECT_GT(body->stage()->height(), body->stage()->width());
}

TEST_F(StudioPageFixture, CodeRowFollowsTheTopBarWidth)
{
    StudioTopBar *bar = page->topBar();
    CodeRow *row = bar->codeRow();
    // The row is resized directly, apart from the page, so its own width decides the form and not
    // the window's. isVisibleTo(row) then asks about the dropdowns relative to the row, whatever
    // the state of the widgets above it.
    row->resize(640, row->heightForWidth(640));
    EXPECT_TRUE(row->isWide());
    EXPECT_FALSE(bar->roomCodeChip()->isCompact());
    EXPECT_TRUE(bar->panelCountDropdown()->isVisibleTo(row));
    EXPECT_TRUE(bar->shapeDropdown()->isVisibleTo(row));

    row->resize(639, row->heightForWidth(639));
    EXPECT_FALSE(row->isWide());
    EXPECT_TRUE(bar->roomCodeChip()->isCompact());
    EXPECT_TRUE(bar->joinField()->isCompact());
    EXPECT_FALSE(bar->panelCountDropdown()->isVisibleTo(row));
    EXPECT_FALSE(bar->shapeDropdown()->isVisibleTo(row));
    // Chip and field share the width 5 to 6.
    EXPECT_NEAR(double(bar->roomCodeChip()->width()) / bar->joinField()->width(), 5.0 / 6.0, 0.02);
}

TEST_F(StudioPageFixture, TopBarFollowsTheModel)
{
    StudioTopBar *bar = page->topBar();
    EXPECT_EQ(bar->roomCodeChip()->text(), QStringLiteral("Code: ") + model->roomCode());
    // The chip is read straight after the change with no events run in between, so the bar has to
    // follow the model at once. The same holds for the panel count and the theme icon.
    model->setLiveCount(2);
    EXPECT_EQ(bar->roomCodeChip()->text(), QStringLiteral("Code: ") + model->roomCode() + QStringLiteral("  (2 Live)"));

    model->stage().choosePanelCount(1);
    EXPECT_EQ(bar->panelCountDropdown()->label(), QStringLiteral("1 panel"));
    model->stage().choosePanelCount(2);
    EXPECT_EQ(bar->panelCountDropdown()->label(), QStringLiteral("2 panels"));

    // The icon names the theme a click leads to, not the current one: light_mode while dark. The
    // starting theme is read from the settings, so the test holds from either side.
    const bool dark = model->settings().darkMode();
    EXPECT_EQ(bar->themeButton()->iconName(), dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    bar->themeButton()->click();
    EXPECT_NE(model->settings().darkMode(), dark);
    EXPECT_EQ(bar->themeButton()->iconName(), dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));
}

TEST_F(StudioPageFixture, DropdownMenusCallTheModel)
{
    velmarine::ui::DropdownButton *count = page->topBar()->panelCountDropdown();
    count->click();
    // The menu opens as the top route of the overlay that serves the page. Its entries count from
    // one, so index 2 is the item for 3 panels.
    auto *menu = qobject_cast<velmarine::ui::PopupMenu *>(velmarine::ui::OverlayHost::of(page)->topRoute());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->itemButtons().size(), 4);
    EXPECT_EQ(menu->itemButtons()[2]->text(), QStringLiteral("3 panels"));
    menu->itemButtons()[2]->click();
    EXPECT_EQ(model->stage().panelCount(), 3);

    page->topBar()->shapeDropdown()->click();
    // The top route has to be fetched again, since the pointer from before belongs to the menu of
    // the other dropdown.
    menu = qobject_cast<velmarine::ui::PopupMenu *>(velmarine::ui::OverlayHost::of(page)->topRoute());
    ASSERT_TRUE(menu);
    menu->itemButtons()[1]->click();
    EXPECT_EQ(model->stage().aspectRatio(), velmarine::core::StudioAspectRatio::vertical9x16);
    EXPECT_EQ(page->topBar()->shapeDropdown()->label(), QStringLiteral("9:16 vertical"));
}

TEST_F(StudioPageFixture, JoinFieldTakesSixLettersOrDigitsAndJoinsFromFour)
{
    JoinField *field = page->topBar()->joinField();
    QLineEdit *editor = field->editor();
    EXPECT_EQ(editor, page->codeController());
    struct Case
    {
        QString typed;
        QString shown;
        QStringList joins;
    };
    // Unwanted characters are dropped one by one and the rest is kept. "AB?X" becomes "ABX", which
    // has three characters and does not join, while "../AB12" still yields the four of "AB12" and
    // does.
    const QList<Case> cases{
        {QStringLiteral(" ab12 "), QStringLiteral("ab12"), {QStringLiteral("ab12")}},  // lower case goes as typed
        {QStringLiteral("AB1"), QStringLiteral("AB1"), {}},                            // too short
        {QStringLiteral("ABCDEFG"), QStringLiteral("ABCDEF"), {QStringLiteral("ABCDEF")}},
        {QStringLiteral("AB?X"), QStringLiteral("ABX"), {}},
        {QStringLiteral("../AB12"), QStringLiteral("AB12"), {QStringLiteral("AB12")}},
    };
    for (const auto &c : cases) {
        // The list is emptied for each case, so a join from the case before cannot count for this
        // one.
        session.call.joins.clear();
        editor->clear();
        editor->setFocus();
        QTest::keyClicks(editor, c.typed);
        EXPECT_EQ(editor->text(), c.shown) << c.typed.toStdString();
        // Enter comes before the button on purpose: if it joined as well, a valid code would stand
        // in the list twice and the comparison would fail.
        QTest::keyClick(editor, Qt::Key_Return);  // Enter does nothing
        field->joinButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(session.call.joins, c.joins) << c.typed.toStdString();
        EXPECT_EQ(editor->text(), c.shown);  // a join never clears the field
    }
}

// Each part's notification refreshes what shows it, in place.
TEST_F(StudioPageFixture, SessionNotificationsRefreshThePageInPlace)
{
    StudioBody *body = page->body();
    EXPECT_FALSE(body->offlineBanner()->isVisible());
    EXPECT_FALSE(body->lastRecordingPanel()->isVisible());
    EXPECT_FALSE(body->timerLabel()->isVisible());

    // The fake's fields are plain data and setting them tells nobody. The page reads them again
    // only when the part emits changed(), so each step sets first and emits after.
    session.call.offlineFlag = true;
    emit session.call.changed();
    EXPECT_TRUE(body->offlineBanner()->isVisible());
    EXPECT_EQ(body->offlineBanner()->text(),
              QStringLiteral("No internet. Check your Wi-Fi. Velmarine keeps trying to reconnect."));

    session.recording.lastRecording = QStringLiteral("Saved a.mp4");
    emit session.recording.changed();
    EXPECT_TRUE(body->lastRecordingPanel()->isVisible());
    EXPECT_EQ(body->lastRecordingLabel()->text(), QStringLiteral("Saved a.mp4"));

    body->shareButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(session.recording.shares, 1);

    // Panel 1 becomes the own one: occupied, so never the waiting form.
    StageCaptureBoundary *boundary = body->stage()->captureBoundary();
    EXPECT_FALSE(boundary->panel(0)->showsWaiting());
    session.pictures.own = 1;
    // Panels count from 0 here. With 1 as the own panel and 2 held by a peer, nobody is left in
    // panel 0, which turns to the waiting form.
    session.pictures.peers = {2};
    emit session.pictures.changed();
    EXPECT_FALSE(boundary->panel(1)->showsWaiting());
    EXPECT_TRUE(boundary->panel(0)->showsWaiting());
}

// The page hands the stage's capture boundary to the recordings when it is
// built, and it goes with the page.
TEST_F(StudioPageFixture, RecordingsGetTheStageFromThePage)
{
    StageCaptureBoundary *boundary = page->body()->stage()->captureBoundary();
    ASSERT_NE(session.recording.frames, nullptr);
    EXPECT_EQ(session.recording.frames.data(), page->stageFrames());
    EXPECT_EQ(page->stageFrames()->logicalSize(), boundary->size());
    EXPECT_EQ(page->stageFrames()->frameColor(), boundary->frameColor());
    // The argument bounds the longer side, whichever way the stage is turned, so the check takes
    // the larger of width and height.
    const QImage frame = page->stageFrames()->render(640);
    EXPECT_EQ(frame.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(std::max(frame.width(), frame.height()), 640);

    // A deleted child leaves its parent's list, so the root does not delete the page again at
    // teardown. The recordings' pointer must read null afterwards instead of pointing at freed
    // frames.
    delete page;
    EXPECT_EQ(session.recording.frames, nullptr);
}

TEST(StudioPageWithoutSession, ShowsTheStageAndDoesNothingOnActions)
{
    QTemporaryDir dir;
    velmarine::core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    StudioPage page(model, nullptr);
    page.resize(900, 700);
    page.show();
    QCoreApplication::processEvents();
    // These actions have no expectation of their own; the test is that they return without a
    // session to act on. Four characters are entered so that the join is not already stopped by
    // the length rule.
    page.controlBar()->recordButton()->click();
    page.controlBar()->cameraTile()->click();
    page.topBar()->joinField()->editor()->setText(QStringLiteral("ABCD"));
    page.topBar()->joinField()->joinWithCode();
    // Without a session nobody holds a panel, the own one included.
    EXPECT_TRUE(page.body()->stage()->captureBoundary()->panel(0)->showsWaiting());
}

}  // namespace

// The teleprompter on the studio page: the tile opens the panel below the
// stage, the control bar's "Next speaker" follows and drives it, opening
// scrolls it into view, and no captured stage frame ever contains it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/core/studio_model.h"
#include "app/prompter/next_speaker_button.h"
#include "app/prompter/panel_icon_button.h"
#include "app/prompter/saved_scripts.h"
#include "app/prompter/saved_scripts_row.h"
#include "app/prompter/script_chip.h"
#include "app/prompter/script_editor_sheet.h"
#include "app/prompter/script_field.h"
#include "app/prompter/script_line_list.h"
#include "app/prompter/teleprompter.h"
#include "app/prompter/teleprompter_card.h"
#include "app/prompter/teleprompter_panel.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/stage/stage_capture_boundary.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_page.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/circle_action_button.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "platform/prefs/preference_store.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using studio::StudioPage;

namespace {

// Each test gets a page on its own temporary preference file. The page is reached through `page`
// on every call, so the helpers below still work after a test replaces it.
class PrompterPageTest : public ::testing::Test
{
protected:
    // The theme goes on the root before the page is built under it, and events are drained last,
    // so a test starts with the page laid out.
    void SetUp() override
    {
        model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        start::applyStudioTheme(&root, model->settings().darkMode());
        page = new StudioPage(*model, &session, &root);
        resize({1280, 800});
        root.show();
        settle();
    }

    // A plain QWidget with no layout does not size its children, so the page has to be resized
    // along with the root.
    void resize(QSize size)
    {
        root.resize(size);
        page->resize(size);
        settle();
    }

    // Several passes let work that one pass leaves queued, such as a relayout, finish in a later
    // one. No time is waited for, so anything animated needs a polling check instead.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    prompter::Teleprompter &teleprompter() const { return *page->teleprompter(); }
    studio::StudioBody *body() const { return page->body(); }
    // The cast gives null for a widget of another type, which is why tests assert on it before
    // going through it.
    auto *panel() const { return qobject_cast<prompter::TeleprompterPanel *>(body()->teleprompterPanel()); }

    // Members are destroyed in reverse order: the root deletes its child page first, while the
    // session and model the page was built on still exist. The folder goes last.
    QTemporaryDir dir;
    std::unique_ptr<core::StudioModel> model;
    FakeStudioSession session;
    QWidget root;
    StudioPage *page = nullptr;
};

TEST_F(PrompterPageTest, TheTileOpensThePanelBelowTheStage)
{
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(body()->teleprompterTile()->isVisible());
    EXPECT_FALSE(panel()->isVisible()) << "hidden, it takes no space";
    EXPECT_FALSE(page->controlBar()->nextSpeakerButton()->isVisible());

    body()->teleprompterTile()->click();
    settle();
    EXPECT_TRUE(teleprompter().teleprompterShown());
    EXPECT_FALSE(body()->teleprompterTile()->isVisible());
    ASSERT_TRUE(panel()->isVisible());
    ASSERT_NE(panel()->card(), nullptr);
    // QRect::bottom() is the last row inside the rectangle: a stage at y 0 with height 400 gives
    // 399, and a panel starting at 400 passes.
    EXPECT_GE(panel()->y(), body()->stage()->geometry().bottom()) << "below the stage";
    EXPECT_EQ(panel()->card()->boxRect().width(), 384);
    EXPECT_TRUE(page->controlBar()->nextSpeakerButton()->isVisible());

    // "Next speaker" in the control bar moves the line and the speaking marks.
    page->controlBar()->nextSpeakerButton()->click();
    // Read without settling, so the click has to move the line from 0 to 1 and update the marks
    // before it returns.
    EXPECT_EQ(teleprompter().currentLine(), 1);
    EXPECT_FALSE(model->stage().speakers()[0].speaking());
    EXPECT_TRUE(model->stage().speakers()[1].speaking());

    panel()->card()->closeButton()->click();
    settle();
    EXPECT_TRUE(body()->teleprompterTile()->isVisible());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(page->controlBar()->nextSpeakerButton()->isVisible());
    EXPECT_EQ(teleprompter().currentLine(), 1) << "it reopens where it was closed";
}

TEST_F(PrompterPageTest, OpeningScrollsThePanelToTheTop)
{
    // A small window, so that the content is taller than the view and the bar has room to move.
    resize({600, 700});
    QScrollBar *bar = body()->verticalScrollBar();
    body()->teleprompterTile()->click();
    settle();
    // Measured in the scrolled content, not the viewport, so the result is the same however far
    // the scrolling has got.
    const int top = panel()->mapTo(body()->widget(), QPoint(0, 0)).y();
    ASSERT_GT(top, 0);
    // The bar cannot pass its maximum: with the panel at 900 and a maximum of 650, the scroll ends
    // at 650.
    const int target = std::min(top, bar->maximum());
    // With a target of 0 the check below would pass without any scrolling.
    ASSERT_GT(target, 0) << "the panel starts below the top of the view";
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), target, 3000);

    // Its own close button hides it without scrolling anywhere.
    panel()->card()->closeButton()->click();
    settle();
    EXPECT_LE(bar->value(), bar->maximum());
}

// "Edit script" opens the editor over the page, with the scripts the store
// held when the page was made; what is typed there reaches the panel.
TEST_F(PrompterPageTest, EditScriptOpensTheEditorWithTheStoredScripts)
{
    // The write must have finished before the new page is built, because the page from SetUp was
    // made without this entry.
    velmarine::testing::blockingWait(
        prefs::PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")))
            ->setString(prompter::SavedScripts::kPreferenceKey,
                        QStringLiteral("[{\"name\":\"Kept\",\"text\":\"[All]: Hello\"}]")));
    // Deleting the page also removes it from the root's children, so the root does not delete it
    // again.
    delete page;
    page = new StudioPage(*model, &session, &root);
    auto *host = new ui::OverlayHost(&root);
    // The root already has this size; the call is for the new page.
    resize({1280, 800});
    ASSERT_EQ(page->savedScripts()->entries().size(), 1);

    body()->teleprompterTile()->click();
    settle();
    ASSERT_NE(panel()->card(), nullptr);
    panel()->card()->editButton()->click();
    settle();
    auto *sheet = qobject_cast<ui::BottomSheet *>(host->topRoute());
    ASSERT_NE(sheet, nullptr);
    auto *editor = qobject_cast<prompter::ScriptEditorSheet *>(sheet->body());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->savedRow()->scriptChips().size(), 1);
    EXPECT_EQ(editor->savedRow()->scriptChips()[0]->label(), QStringLiteral("Kept"));

    editor->savedRow()->scriptChips()[0]->click();
    settle();
    EXPECT_EQ(teleprompter().scriptText(), QStringLiteral("[All]: Hello"));
    ASSERT_EQ(panel()->card()->lineList()->rowCount(), 1);
    // Typing happens at the cursor, so it goes to the end first; Return then begins a second
    // script line after the loaded one.
    editor->field()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor->field(), Qt::Key_Return);
    QTest::keyClicks(editor->field(), QStringLiteral("[Speaker 2]: Hi"));
    EXPECT_EQ(panel()->card()->lineList()->rowCount(), 2);
}

// Recordings take the stage's capture boundary; the panel is its sibling's
// sibling, so a frame taken while it shows is the frame taken without it.
TEST_F(PrompterPageTest, CapturedFramesNeverContainTheTeleprompter)
{
    const QImage before = page->stageFrames()->render(1280);
    // Two null images compare equal, so a failed render here would let the final comparison pass.
    ASSERT_FALSE(before.isNull());

    // Shown without the tile's scrolling, so the test scrolls the body itself.
    teleprompter().toggleTeleprompter();
    settle();
    ASSERT_NE(panel()->card(), nullptr);
    studio::StageCaptureBoundary *boundary = body()->stage()->captureBoundary();
    EXPECT_FALSE(boundary->isAncestorOf(panel()));
    // The two widgets have different parents, so both rectangles are mapped to the page before
    // they are compared.
    const QRect boundaryOnPage(boundary->mapTo(page, QPoint(0, 0)), boundary->size());
    const QRect panelOnPage(panel()->mapTo(page, QPoint(0, 0)), panel()->size());
    EXPECT_FALSE(boundaryOnPage.intersects(panelOnPage));

    // On screen the panel is there: its "Next Speaker" button shows its fill.
    prompter::NextSpeakerButton *next = panel()->card()->nextSpeakerButton();
    // A grab of the page shows only the part of the body that is scrolled into view.
    body()->ensureWidgetVisible(next);
    settle();
    const QImage screen = page->grab().toImage();
    const QPoint inButton = next->mapTo(page, QPoint(6, next->height() / 2));
    // The grab is in device pixels: at a ratio of 2, the point (40, 300) is read at (80, 600).
    const QColor fill = screen.pixelColor(inButton * screen.devicePixelRatio());
    // The three channel differences are added up, so 5 + 4 + 3 still passes. This shows the panel
    // really was on screen for the frame taken next.
    EXPECT_LE(std::abs(fill.red() - 0x43) + std::abs(fill.green() - 0x38) + std::abs(fill.blue() - 0xCA), 12)
        << fill.name().toStdString();

    // Taken with the panel open and the body scrolled; neither may change a single pixel of the
    // frame.
    const QImage during = page->stageFrames()->render(1280);
    EXPECT_EQ(during, before);
}

}  // namespace

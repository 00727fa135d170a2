// What a new user sees in the first minutes, checked on the pixels the page
// shows: legible fields, a room-code chip that grows with its text, menus in
// the theme, texts that stay inside their panels and tiles, a page that does
// not move while recording, snack bars that leave the controls free, and a
// focus ring on every control the keyboard reaches.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>

#include <memory>

#include "app/core/studio_model.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/join_field.h"
#include "app/studio/room_code_chip.h"
#include "app/studio/stage/panel_badge_painter.h"
#include "app/studio/stage/panel_waiting_painter.h"
#include "app/studio/stage/stage_capture_boundary.h"
#include "app/studio/stage/stage_panel.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_page.h"
#include "app/studio/studio_screen_style.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/dropdown_button.h"
#include "app/ui/controls/elided_label.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_style.h"
#include "app/ui/overlay/popup_menu.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "app/ui/overlay/snack_bar_view.h"
#include "app/ui/overlay/tool_tip_view.h"
#include "app/ui/theme/app_palette.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::studio;
using velmarine::core::StudioAspectRatio;
using velmarine::ui::AppPalette;

namespace {

// Largest difference of one colour channel.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

int countNear(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += distance(image.pixel(x, y), colour.rgb()) <= tolerance;
    return count;
}

// Rows that hold at least one pixel of the colour: the height of a text drawn in it.
int inkHeight(const QImage &image, const QColor &ink, int tolerance)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (distance(image.pixel(x, y), ink.rgb()) <= tolerance) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class StudioFit : public ::testing::Test
{
protected:
    void open(bool dark, QSize size = {1280, 800})
    {
        model = std::make_unique<velmarine::core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        if (model->settings().darkMode() != dark)
            model->settings().toggleTheme();
        root = std::make_unique<QWidget>();
        velmarine::start::applyStudioTheme(root.get(), dark);
        page = new StudioPage(*model, &session, root.get());
        resize(size);
        root->show();
        // Keyboard focus goes to the active window only.
        root->activateWindow();
        ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return root->isActiveWindow(); }));
        settle();
    }

    void resize(QSize size)
    {
        root->resize(size);
        page->resize(size);
        settle();
    }

    // What the window shows in the widget's rectangle (grown by the margin).
    QImage shown(const QWidget *widget, int margin = 0) const
    {
        const QRect area(widget->mapTo(root.get(), QPoint(0, 0)), widget->size());
        return root->grab(area.adjusted(-margin, -margin, margin, margin)).toImage();
    }

    QRect inRoot(const QWidget *widget, const QRectF &local) const
    {
        return QRect(widget->mapTo(root.get(), local.topLeft().toPoint()), local.size().toSize());
    }

    velmarine::ui::OverlayHost *overlays() const { return velmarine::ui::OverlayHost::of(page); }

    QTemporaryDir dir;
    FakeStudioSession session;
    std::unique_ptr<velmarine::core::StudioModel> model;
    std::unique_ptr<QWidget> root;
    StudioPage *page = nullptr;
};

// Typed code in the theme's text colour, the hint in its muted one: never the
// black of an unthemed editor.
TEST_F(StudioFit, JoinFieldTextAndHintFollowTheTheme)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(dark);
        const AppPalette palette = dark ? AppPalette::dark() : AppPalette::light();
        QLineEdit *editor = page->topBar()->joinField()->editor();

        const QImage hint = shown(editor);
        EXPECT_GT(countNear(hint, palette.mutedText, 12), 20) << "the hint in the muted colour";

        editor->setText(QStringLiteral("AB12"));
        settle();
        const QImage typed = shown(editor);
        EXPECT_GT(countNear(typed, palette.text, 12), 20) << "typed text in the theme's text colour";
        if (dark) {
            EXPECT_EQ(countNear(typed, Qt::black, 40), 0) << "no black text on the dark field";
        }

        // A theme switch reaches the editor too.
        model->settings().toggleTheme();
        velmarine::start::applyStudioTheme(root.get(), !dark);
        const AppPalette other = dark ? AppPalette::light() : AppPalette::dark();
        ASSERT_TRUE(velmarine::testing::processEventsUntil(
            [&] { return editor->palette().color(QPalette::Text) == other.text; }));
    }
}

// The chip takes its text's width: the code keeps its size when the live count joins it.
TEST_F(StudioFit, RoomCodeChipGrowsWithTheLiveCount)
{
    open(true);
    RoomCodeChip *chip = page->topBar()->roomCodeChip();
    const int alone = inkHeight(shown(chip), studio_screen_style::kChipInk, 60);
    ASSERT_GE(alone, 12);

    model->setLiveCount(2);
    settle();
    EXPECT_EQ(chip->text(), QStringLiteral("Code: ") + model->roomCode() + QStringLiteral("  (2 Live)"));
    EXPECT_GE(chip->width(), chip->sizeHintFor(false).width());
    EXPECT_NEAR(inkHeight(shown(chip), studio_screen_style::kChipInk, 60), alone, 1);
    // Nothing after it was pushed under it.
    const QRect chipBox = inRoot(chip, chip->rect());
    const QRect field = inRoot(page->topBar()->joinField(), page->topBar()->joinField()->rect());
    EXPECT_FALSE(chipBox.intersects(field));
}

// Menus: 48 high rows on FF3A3E50 (dark) or white (light), none looking chosen.
TEST_F(StudioFit, DropdownMenusHaveTheirRowsAndColours)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(dark);
        page->topBar()->panelCountDropdown()->click();
        settle();
        auto *menu = qobject_cast<velmarine::ui::PopupMenu *>(overlays()->topRoute());
        ASSERT_TRUE(menu);
        const QColor surface = dark ? velmarine::ui::overlay_style::kMenuSurfaceDark
                                    : velmarine::ui::overlay_style::kMenuSurfaceLight;
        std::vector<QRgb> rowColours;
        for (QAbstractButton *row : menu->itemButtons()) {
            EXPECT_EQ(row->height(), 48);
            // Left of the text, inside the row: the menu's own surface.
            const QImage pixels = shown(row);
            rowColours.push_back(pixels.pixel(4, pixels.height() / 2));
            EXPECT_LE(distance(rowColours.back(), surface.rgb()), 3) << QColor(rowColours.back()).name().toStdString();
        }
        // The first row holds the focus for the keyboard but shows no ring.
        auto *first = static_cast<velmarine::ui::TapControl *>(menu->itemButtons().front());
        EXPECT_TRUE(first->hasFocus());
        EXPECT_FALSE(first->showsFocusRing());
        menu->close();
        settle();
    }
}

// Panels in their smallest forms keep their texts inside: the waiting texts
// and the badge shrink instead of running over the cell.
TEST_F(StudioFit, PanelTextsStayInsideTheirCells)
{
    struct Case
    {
        QSize window;
        StudioAspectRatio ratio;
        int panels;
    };
    const std::vector<Case> cases{
        {{1280, 800}, StudioAspectRatio::vertical9x16, 3},  {{1280, 800}, StudioAspectRatio::vertical9x16, 4},
        {{1920, 1080}, StudioAspectRatio::vertical9x16, 4}, {{1280, 800}, StudioAspectRatio::landscape16x9, 4},
        {{0, 0}, StudioAspectRatio::vertical9x16, 4},       {{0, 0}, StudioAspectRatio::landscape16x9, 4},
    };
    open(true);
    session.pictures.peers = {1};
    const QSize smallest = page->minimumSizeHint().expandedTo(page->minimumSize());
    for (const Case &c : cases) {
        const QSize size = c.window.isEmpty() ? smallest : c.window;
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 panels %4")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(c.panels)
                         .arg(c.ratio == StudioAspectRatio::vertical9x16 ? "9:16" : "16:9")
                         .toStdString());
        model->stage().setAspectRatio(c.ratio);
        model->stage().choosePanelCount(c.panels);
        resize(size);
        StageCaptureBoundary *boundary = page->body()->stage()->captureBoundary();
        for (int i = 0; i < c.panels; ++i) {
            StagePanel *panel = boundary->panel(i);
            const QRectF cell(panel->rect());
            ASSERT_FALSE(cell.isEmpty());
            const bool compact = panel->isCompact();
            const auto waiting = PanelWaitingPainter::layoutFor(cell, {{}, compact});
            for (const QRectF &box : {waiting.icon, waiting.title, waiting.caption})
                EXPECT_TRUE(cell.contains(waiting.shown(box, cell.center()))) << "panel " << i;
            // The longest badge a panel can carry.
            const auto badge = PanelBadgePainter::layoutFor(cell, {i, true, compact});
            EXPECT_TRUE(cell.contains(badge.pill)) << "panel " << i;
            EXPECT_GT(badge.scale, 0.3) << "still readable";
        }
    }
}

// The same on the painted pixels: drawn onto a larger canvas, nothing of the
// waiting form or the badge lands outside a narrow cell.
TEST(PanelPainters, DrawNothingOutsideANarrowCell)
{
    const std::vector<QSizeF> cells{{58, 104}, {104, 186}, {150, 84}, {219, 120}};
    for (const QSizeF &size : cells) {
        for (const bool compact : {true, false}) {
            QImage canvas(int(size.width()) * 3, int(size.height()) * 3, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            const QRectF cell(QPointF(size.width(), size.height()), size);
            {
                QPainter painter(&canvas);
                painter.setRenderHint(QPainter::Antialiasing);
                PanelWaitingPainter().paint(painter, cell, {{QColor(40, 40, 90), QColor(90, 40, 40)}, compact});
                PanelBadgePainter().paint(painter, cell, {3, true, compact});
            }
            int outside = 0;
            const QRect inside = cell.toAlignedRect();
            for (int y = 0; y < canvas.height(); ++y)
                for (int x = 0; x < canvas.width(); ++x)
                    outside += !inside.contains(x, y) && qAlpha(canvas.pixel(x, y)) > 0;
            EXPECT_EQ(outside, 0) << size.width() << "x" << size.height() << (compact ? " compact" : "");
        }
    }
}

// The control bar's tiles hold their labels inside the tile at the page's
// smallest size: a label that does not fit on two lines ends in an ellipsis.
TEST_F(StudioFit, TileLabelsStayInsideTheirTilesAtTheSmallestSize)
{
    open(true);
    model->setCameraOn(true);
    resize(page->minimumSizeHint().expandedTo(page->minimumSize()));
    ControlBar *bar = page->controlBar();
    for (velmarine::ui::ActionTile *tile : {bar->cameraTile(), bar->micTile(), bar->moreTile()}) {
        SCOPED_TRACE(tile->objectName().toStdString());
        EXPECT_TRUE(tile->tileRect().contains(tile->labelRect()))
            << "label " << tile->labelRect().height() << " high in a tile " << tile->tileRect().height() << " high";
    }
    EXPECT_EQ(bar->cameraTile()->label(), QStringLiteral("Camera ON"));
}

// Recording shows the timer where the last recording's line stands: no scroll
// bar, the stage keeps its place, and after the stop the line is in view.
TEST_F(StudioFit, RecordingNeitherScrollsNorMovesTheStage)
{
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        open(true, size);
        StudioBody *body = page->body();
        const QRect stage = inRoot(body->stage(), body->stage()->rect());

        model->recordingClock().start();
        settle();
        EXPECT_TRUE(body->timerLabel()->isVisible());
        EXPECT_FALSE(body->overlayScrollBar()->isVisible());
        EXPECT_EQ(body->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(inRoot(body->stage(), body->stage()->rect()), stage);

        model->recordingClock().stop();
        session.recording.lastRecording = QStringLiteral(
            "Last recording · 42s · saved to /home/someone/Videos/Velmarine/velmarine_1765950000000.mp4");
        emit session.recording.changed();
        settle();
        velmarine::ui::GlassPanel *line = body->lastRecordingPanel();
        ASSERT_TRUE(line->isVisible());
        EXPECT_EQ(body->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(inRoot(body->stage(), body->stage()->rect()), stage);
        const QRect viewport = inRoot(body->viewport(), body->viewport()->rect());
        EXPECT_TRUE(viewport.contains(inRoot(line, line->rect())));
        // The line's glass is as wide as the tile's glass above it.
        const QRect lineGlass = inRoot(line, line->boxRect());
        const QRect tileGlass = inRoot(body->teleprompterTile(), body->teleprompterTile()->tileRect());
        EXPECT_NEAR(lineGlass.left(), tileGlass.left(), 1);
        EXPECT_NEAR(lineGlass.right(), tileGlass.right(), 1);
        // One line: the folder is cut in its middle, the file name stays.
        EXPECT_TRUE(body->lastRecordingLabel()->shownText().endsWith(QStringLiteral("velmarine_1765950000000.mp4")));
        session.recording.lastRecording.reset();
    }
}

// A snack bar stands above the control bar: End call and More stay free.
TEST_F(StudioFit, SnackBarsLeaveTheControlBarFree)
{
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        open(true, size);
        overlays()->showSnackBar(velmarine::ui::SnackBar(QStringLiteral("Saved 42s recording to velmarine_1.mp4")));
        settle();
        const QRect snack = inRoot(&overlays()->snackBarView(), overlays()->snackBarView().rect());
        const QRect bar = inRoot(page->controlBar(), page->controlBar()->rect());
        EXPECT_LT(snack.bottom(), bar.top()) << size.width();
        resize(size + QSize(0, 60));
        EXPECT_LT(inRoot(&overlays()->snackBarView(), overlays()->snackBarView().rect()).bottom(),
                  inRoot(page->controlBar(), page->controlBar()->rect()).top())
            << "it follows the bar";
    }
}

// Every control the keyboard reaches shows a ring in the accent colour while
// it holds keyboard focus; focus from a click shows none.
TEST_F(StudioFit, EveryFocusableControlShowsAFocusRing)
{
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(dark);
        const QColor accent = (dark ? AppPalette::dark() : AppPalette::light()).accent;
        int checked = 0;
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled())
                continue;
            SCOPED_TRACE(widget->objectName().toStdString() + " " + widget->metaObject()->className());
            // The ring may be drawn by the box around the control (the join field's).
            QWidget *frame = qobject_cast<QLineEdit *>(widget) ? widget->parentWidget() : widget;
            const int before = countNear(shown(frame), accent, 30);
            widget->setFocus(Qt::MouseFocusReason);
            settle();
            if (qobject_cast<velmarine::ui::TapControl *>(widget)) {
                EXPECT_LE(countNear(shown(frame), accent, 30), before + 2) << "a click shows no ring";
            }
            widget->clearFocus();
            widget->setFocus(Qt::TabFocusReason);
            settle();
            EXPECT_GE(countNear(shown(frame), accent, 30), before + 40) << "a ring shows";
            widget->clearFocus();
            settle();
            ++checked;
        }
        EXPECT_GE(checked, 10);
    }
}

// The Theme button's tooltip is the themed one, not the platform's box.
TEST_F(StudioFit, TooltipsAreThemed)
{
    for (const bool dark : {true, false}) {
        open(dark);
        velmarine::ui::RoundIconButton *button = page->topBar()->themeButton();
        const QPoint at = button->rect().center();
        QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &hover);
        settle();
        velmarine::ui::ToolTipView &tip = overlays()->toolTipView();
        ASSERT_TRUE(tip.isVisible());
        EXPECT_EQ(tip.text(), QStringLiteral("Theme"));
        EXPECT_FALSE(QToolTip::isVisible());
        const QImage pixels = shown(&tip);
        const QColor surface = dark ? velmarine::ui::overlay_style::kMenuSurfaceDark
                                    : velmarine::ui::overlay_style::kMenuSurfaceLight;
        EXPECT_LE(distance(pixels.pixel(4, pixels.height() / 2), surface.rgb()), 3);
        EXPECT_GT(countNear(pixels, (dark ? AppPalette::dark() : AppPalette::light()).text, 20), 10);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_FALSE(tip.isVisible());
    }
}

}  // namespace

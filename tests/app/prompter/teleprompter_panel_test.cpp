// The teleprompter panel: what it shows for the model's state, what its
// buttons and rows ask for, and its scrolling on a clock the test moves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/core/studio_model.h"
#include "app/prompter/countdown_overlay.h"
#include "app/prompter/next_speaker_button.h"
#include "app/prompter/panel_icon_button.h"
#include "app/prompter/script_line_item.h"
#include "app/prompter/script_line_list.h"
#include "app/prompter/teleprompter.h"
#include "app/prompter/teleprompter_card.h"
#include "app/prompter/teleprompter_panel.h"
#include "platform/util/monotonic_clock.h"

using namespace velmarine::prompter;
using namespace std::chrono_literals;

namespace {

// Builds a teleprompter panel over a real model and prompter, presses its buttons and rows, and
// checks both the widgets and the prompter's state. A press goes from the card to the prompter,
// whose change comes back to the panel as new rows, marks and icons. Countdown and scrolling run
// on a fake clock shared with the prompter, so they move only when a test calls advance(), while
// the highlight fade is waited for in real time. The card exists only while the teleprompter is
// shown, so tests call show() before they reach for its parts.
QString longScript(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text.append(QStringLiteral("[Speaker %1]: Line %2 holds enough words to wrap over two rows of the panel.")
                        .arg(i % 2 + 1)
                        .arg(i));
    return text.join(QLatin1Char('\n'));
}

// The panel sits in a bare widget without a layout, so the fixture sets its geometry by hand
// whenever its size hint changes in a way that matters.
class TeleprompterPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = new TeleprompterPanel(prompter, model, &root);
        root.resize(600, 600);
        panel->setGeometry(0, 0, 600, panel->sizeHint().height());
        root.show();
    }

    // This toggles, so it must be called only while the teleprompter is hidden. A failed assertion
    // here returns from this helper alone and does not end the calling test.
    void show()
    {
        prompter.toggleTeleprompter();
        ASSERT_NE(panel->card(), nullptr);
        // SetUp() sized the panel while it was hidden and its hint was zero, so it needs its
        // height again now that the card is there.
        panel->setGeometry(0, 0, 600, panel->sizeHint().height());
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void advance(std::chrono::milliseconds by)
    {
        // Moving the clock alone fires nothing; the timers that came due run in the event pass
        // after it.
        clock->advance(by);
        QCoreApplication::processEvents();
    }

    TeleprompterCard *card() const { return panel->card(); }
    ScriptLineItem *row(int index) const { return card()->lineList()->row(index); }

    QTemporaryDir dir;
    velmarine::core::StudioModel model{dir.filePath(QStringLiteral("prefs.json"))};
    std::shared_ptr<velmarine::util::FakeClock> clock = std::make_shared<velmarine::util::FakeClock>();
    // The prompter uses the model's stage and the clock, so both are declared before it.
    Teleprompter prompter{model.stage(), clock};
    // Declared last of the objects, so it is destroyed first and takes the panel, its child, with
    // it while the model and the prompter still exist.
    QWidget root;
    TeleprompterPanel *panel = nullptr;
};

TEST_F(TeleprompterPanelTest, HiddenItTakesNoSpace)
{
    EXPECT_EQ(panel->card(), nullptr);
    EXPECT_EQ(panel->sizeHint(), QSize(0, 0));
    EXPECT_EQ(panel->minimumSizeHint(), QSize(0, 0));
    show();
    EXPECT_GT(panel->sizeHint().height(), 0);
    prompter.toggleTeleprompter();
    EXPECT_EQ(panel->card(), nullptr);
    // Closing must give the space back, not just hide the card.
    EXPECT_EQ(panel->sizeHint(), QSize(0, 0));
}

TEST_F(TeleprompterPanelTest, HeaderButtonsAndTheirActions)
{
    show();
    struct Button
    {
        PanelIconButton *button;
        const char *tooltip;
        const char *icon;
        int size;
        QColor colour;
    };
    const Button buttons[] = {
        {card()->smallerButton(), "Smaller text", "text_decrease", 22, Qt::white},
        {card()->biggerButton(), "Bigger text", "text_increase", 22, Qt::white},
        {card()->scrollButton(), "Start auto-scroll", "play_circle_filled", 26, QColor(0x7C, 0xE8, 0xFF)},
        {card()->editButton(), "Edit script", "edit_note", 24, Qt::white},
        {card()->closeButton(), "Close teleprompter", "close", 22, QColor(255, 255, 255, 179)},
    };
    // Starts below zero so that a first button at x = 0 still passes the order check.
    int left = -1;
    for (const Button &b : buttons) {
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.tooltip));
        EXPECT_EQ(b.button->iconName(), QString::fromUtf8(b.icon)) << b.tooltip;
        EXPECT_EQ(b.button->iconSize(), b.size) << b.tooltip;
        EXPECT_EQ(b.button->colour(), b.colour) << b.tooltip;
        EXPECT_GE(b.button->width(), 36) << "the smallest tap area";
        EXPECT_GE(b.button->height(), 36);
        EXPECT_GT(b.button->x(), left) << "left to right in this order";
        left = b.button->x();
    }

    card()->biggerButton()->click();
    // The default size is 22 and a press moves it by 2: up to 24 here, then 22 and 20 with the two
    // presses below.
    EXPECT_EQ(prompter.teleprompter().fontSize, 24);
    EXPECT_EQ(row(0)->fontSize(), 24);
    card()->smallerButton()->click();
    card()->smallerButton()->click();
    EXPECT_EQ(prompter.teleprompter().fontSize, 20);

    // The request is watched on the panel, so the click has to be passed on from the card.
    QSignalSpy edits(panel, &TeleprompterPanel::editScriptRequested);
    card()->editButton()->click();
    EXPECT_EQ(edits.size(), 1);

    card()->closeButton()->click();
    EXPECT_FALSE(prompter.teleprompterShown());
    // The card is gone after its own close button was pressed, so nothing after this may use
    // card().
    EXPECT_EQ(panel->card(), nullptr);
}

TEST_F(TeleprompterPanelTest, CountdownCoversTheListUntilScrollingStarts)
{
    show();
    EXPECT_TRUE(card()->countdown()->isVisible());
    EXPECT_EQ(card()->countdown()->seconds(), 3);
    EXPECT_EQ(card()->countdown()->geometry(), card()->lineList()->geometry()) << "over the whole list";

    // A tap on the veil does not reach the rows below.
    QTest::mouseClick(card()->countdown(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(prompter.currentLine(), 0);

    advance(1s);
    EXPECT_EQ(card()->countdown()->seconds(), 2);
    card()->scrollButton()->click();
    // Two seconds were still left, so the veil goes because of the press and not because the count
    // ran out.
    EXPECT_FALSE(card()->countdown()->isVisible()) << "start removes the countdown at once";
    EXPECT_EQ(card()->scrollButton()->toolTip(), QStringLiteral("Pause auto-scroll"));
    EXPECT_EQ(card()->scrollButton()->iconName(), QStringLiteral("pause_circle_filled"));
    card()->scrollButton()->click();
    EXPECT_EQ(card()->scrollButton()->toolTip(), QStringLiteral("Start auto-scroll"));
}

TEST_F(TeleprompterPanelTest, RowsShowTheLinesAndMarkTheCurrentOne)
{
    show();
    ASSERT_EQ(card()->lineList()->rowCount(), 4);
    // The label is put in capitals, and only the current line gets the symbol in front and the
    // words after it.
    EXPECT_EQ(row(0)->chipText(), QStringLiteral("\U0001F399\uFE0F YOU \u2022 SPEAKING NOW"));
    EXPECT_EQ(row(1)->chipText(), QStringLiteral("GUEST 2"));
    EXPECT_EQ(row(3)->chipText(), QStringLiteral("ALL SPEAKERS"));
    EXPECT_TRUE(row(0)->isCurrent());
    EXPECT_EQ(row(0)->highlight(), 1.0) << "a new row shows its state at once";

    // The chip sits inline: on the first line of words, vertically centred on it.
    const QRectF chip = row(1)->chipRect();
    // Both rectangles come from the same row, so they can be compared without mapping coordinates.
    const QRectF words = row(1)->firstTextLineRect();
    EXPECT_LT(chip.right(), words.left());
    EXPECT_NEAR(chip.center().y(), words.center().y(), 1.5);
    EXPECT_GT(row(1)->height(), 2 * words.height()) << "the words wrap within the row";

    // A click on a row makes its line the current one, the same state the button for the next
    // speaker moves.
    QTest::mouseClick(row(2), Qt::LeftButton);
    EXPECT_EQ(prompter.currentLine(), 2);
    EXPECT_TRUE(row(2)->isCurrent());
    EXPECT_EQ(row(2)->chipText(), QStringLiteral("\U0001F399\uFE0F GUEST 2 \u2022 SPEAKING NOW"));
    const bool past[] = {true, true, false, false};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(row(k)->isPast(), past[k]) << k;

    // The fill and border fade over 220 ms.
    EXPECT_LT(row(2)->highlight(), 1.0);
    // The test clock stands still here, so the fade has to finish in real time; two seconds leave
    // ample room for 220 ms.
    QTRY_COMPARE_WITH_TIMEOUT(row(2)->highlight(), 1.0, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(row(0)->highlight(), 0.0, 2000);

    card()->nextSpeakerButton()->click();
    EXPECT_EQ(prompter.currentLine(), 3);
    EXPECT_EQ(row(3)->chipText(), QStringLiteral("\U0001F399\uFE0F ALL SPEAKERS \u2022 SPEAKING NOW"));
}

TEST_F(TeleprompterPanelTest, EmptyTextAndZeroLines)
{
    // A tag without words is still a line, so there is one row with nothing after its chip.
    prompter.updateScript(QStringLiteral("[All]:"));
    show();
    ASSERT_EQ(card()->lineList()->rowCount(), 1);
    EXPECT_TRUE(row(0)->firstTextLineRect().isNull()) << "the chip alone";
    EXPECT_GE(row(0)->height(), int(row(0)->chipRect().height()));

    // The script is emptied while the card is showing, so the rows must go and the rest of the
    // card must stay.
    prompter.updateScript(QString());
    EXPECT_EQ(card()->lineList()->rowCount(), 0);
    EXPECT_TRUE(card()->nextSpeakerButton()->isVisible());
    EXPECT_TRUE(card()->countdown()->isVisible());
    card()->nextSpeakerButton()->click();
    EXPECT_EQ(prompter.currentLine(), 0);

    // The countdown still runs; scrolling then stops itself on the first tick.
    advance(1s);
    advance(1s);
    advance(1s);
    EXPECT_TRUE(prompter.autoScrolling());
    // One scroll tick. With no rows there is nowhere to scroll to, so this tick switches scrolling
    // off.
    advance(50ms);
    EXPECT_FALSE(prompter.autoScrolling());
    EXPECT_EQ(card()->scrollButton()->toolTip(), QStringLiteral("Start auto-scroll"));
}

TEST_F(TeleprompterPanelTest, ScrollingReachesTheEndAndFlipsTheButton)
{
    prompter.updateScript(longScript(12));
    show();
    ScriptLineList *list = card()->lineList();
    const int end = list->verticalScrollBar()->maximum();
    ASSERT_GT(end, 100) << "the script is longer than the panel";
    // Starting by hand skips the countdown, so the first advance() below is already a scroll tick.
    card()->scrollButton()->click();

    advance(50ms);
    advance(50ms);
    advance(50ms);
    // Each tick of 50 ms moves 1.9 pixels, so three make 5.7. The scroll bar holds whole numbers
    // and shows 5; if the list read its offset back from there, the 0.7 would be lost.
    EXPECT_NEAR(list->offset(), 5.7, 1e-9) << "the fraction is kept";
    EXPECT_EQ(list->verticalScrollBar()->value(), 5);

    // The model's own notifications (a recording clock's, say) do not move it back.
    emit model.changed();
    EXPECT_NEAR(list->offset(), 5.7, 1e-9);

    // The bound keeps the test from running forever should scrolling not stop; 2000 ticks cover
    // 3800 pixels.
    for (int tick = 0; tick < 2000 && prompter.autoScrolling(); ++tick)
        advance(50ms);
    EXPECT_FALSE(prompter.autoScrolling());
    // Scrolling stops before a step that would reach the end. With an end of 500 the last offset
    // is 499.7, as 501.6 would be too far; with 190 it is 188.1, exactly one step short, which is
    // why the small tolerance is needed.
    EXPECT_GT(list->offset(), end - 1.9 - 1e-9);
    EXPECT_LT(list->offset(), end);
    EXPECT_EQ(card()->scrollButton()->toolTip(), QStringLiteral("Start auto-scroll"));
    EXPECT_EQ(card()->scrollButton()->iconName(), QStringLiteral("play_circle_filled"));
}

TEST_F(TeleprompterPanelTest, TextSizeKeepsTheOffsetAndReopeningStartsAtTheTop)
{
    prompter.updateScript(longScript(12));
    show();
    ScriptLineList *list = card()->lineList();
    // Setting the bar from outside must also move the list's own offset, or the next scroll tick
    // would start from the old place.
    list->verticalScrollBar()->setValue(120);  // scrolled by hand
    EXPECT_EQ(list->offset(), 120);
    const int rowHeight = row(0)->height();

    card()->biggerButton()->click();
    settle();
    EXPECT_GT(row(0)->height(), rowHeight);
    // The position is kept in pixels, so with taller rows a different line may now be at the top.
    EXPECT_EQ(list->verticalScrollBar()->value(), 120);
    EXPECT_EQ(list->offset(), 120);

    prompter.toggleTeleprompter();
    show();
    // Hiding dropped the old card, and the new list starts with an offset of its own.
    EXPECT_EQ(card()->lineList()->offset(), 0);
    EXPECT_EQ(card()->lineList()->verticalScrollBar()->value(), 0);
}

}  // namespace

// The teleprompter's state over time: rebuilding from the cards, new scripts
// and text sizes, turns, speaking marks, and the start countdown on a clock
// the test moves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <memory>

#include "app/core/stage_layout.h"
#include "app/prompter/teleprompter.h"
#include "platform/util/monotonic_clock.h"

using namespace velmarine::prompter;
using velmarine::core::StageLayout;
using namespace std::chrono_literals;

namespace {

// Runs the Teleprompter against a StageLayout without any widgets and checks its lines, current
// line, speaking marks and countdown. The two objects affect each other: names on the stage's
// cards become line labels, and the current line sets the speaking marks on those cards. Tests
// count the notifications of both, so many clear the spy after their preparations. The countdown
// follows a fake clock and moves only through advance().
class TeleprompterTest : public ::testing::Test
{
protected:
    // Moves the clock and lets the timers that came due fire.
    void advance(std::chrono::milliseconds by)
    {
        clock->advance(by);
        QCoreApplication::processEvents();
    }

    // Copies the marks of all the stage's cards, including those beyond the panel count, so a
    // result can be kept and compared after later changes.
    QList<bool> speaking() const
    {
        QList<bool> flags;
        for (const auto &card : stage.speakers())
            flags.append(card.speaking());
        return flags;
    }

    StageLayout stage;
    std::shared_ptr<velmarine::util::FakeClock> clock = std::make_shared<velmarine::util::FakeClock>();
    Teleprompter prompter{stage, clock};
    // Built after the prompter, so it counts nothing from the prompter's construction.
    QSignalSpy changes{&prompter, &Teleprompter::changed};
};

TEST_F(TeleprompterTest, StartsHiddenWithTheDefaultScript)
{
    EXPECT_FALSE(prompter.teleprompterShown());
    EXPECT_FALSE(prompter.autoScrolling());
    EXPECT_EQ(prompter.currentLine(), 0);
    EXPECT_EQ(prompter.countdownSeconds(), 0);
    EXPECT_EQ(prompter.scriptText(), Teleprompter::defaultScript());
    EXPECT_EQ(prompter.teleprompter().fontSize, 22);
    const QList<ScriptLine> &lines = prompter.teleprompter().lines;
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].speakerLabel, QStringLiteral("You"));
    EXPECT_EQ(lines[1].text,
              QStringLiteral("And when I finish reading my part, I can tap the \"Next Speaker\" "
                             "button so your next line lights up!"));
    EXPECT_EQ(lines[2].speakerLabel, QStringLiteral("Guest 2"));
    // The last default line is for everyone, so the default script covers both cards and the
    // shared key.
    EXPECT_EQ(lines[3].speakerKey, kAllSpeakersKey);
}

// Renaming a card changes the labels of its lines and nothing else; the
// teleprompter says so after the stage has.
TEST_F(TeleprompterTest, LabelsFollowTheCardsNamesAndNumber)
{
    prompter.updateScript(QStringLiteral("[Speaker 2]: a\n[Speaker 3]: b\n[Speaker 1]: c"));
    prompter.jumpToLine(1);
    prompter.changeFontSize(4);
    // Taken before the rename, to show that a rebuild caused by names does not set the marks
    // again.
    const QList<bool> marks = speaking();
    changes.clear();

    stage.putNameOnCard(1, QStringLiteral("Alex"), QStringLiteral("Guest"));
    // Putting the name on the card and telling the listeners are separate steps; together they
    // must lead to a single change of the teleprompter.
    stage.notify();
    EXPECT_EQ(changes.size(), 1);
    const QList<ScriptLine> &lines = prompter.teleprompter().lines;
    EXPECT_EQ(lines[0].speakerLabel, QStringLiteral("Alex"));
    // No card has this key, so the label is still the tag as written. The third card replaces it
    // below.
    EXPECT_EQ(lines[1].speakerLabel, QStringLiteral("Speaker 3"));
    EXPECT_EQ(lines[2].speakerLabel, QStringLiteral("You"));
    EXPECT_EQ(prompter.currentLine(), 1);
    EXPECT_EQ(prompter.teleprompter().fontSize, 26) << "a rebuild keeps the chosen size";
    EXPECT_EQ(speaking(), marks) << "a rebuild leaves the speaking marks";

    stage.setPanelCount(3);
    EXPECT_EQ(prompter.teleprompter().lines[1].speakerLabel, QStringLiteral("Guest 3"));
    EXPECT_EQ(changes.size(), 2);

    // The stage's shape and a lower panel count keep the names: nothing to say.
    stage.setAspectRatio(velmarine::core::StudioAspectRatio::vertical9x16);
    // Lowering the count removes no card, so "Guest 3" keeps its name and the labels have no
    // reason to change.
    stage.setPanelCount(1);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(prompter.teleprompter().lines[1].speakerLabel, QStringLiteral("Guest 3"));
}

TEST_F(TeleprompterTest, NewScriptKeepsOrResetsTheCurrentLine)
{
    prompter.jumpToLine(2);
    changes.clear();

    // Still reaching line 2: the index stays, whatever changed before it.
    prompter.updateScript(QStringLiteral("[All]: new\n[Speaker 1]: a\n[Speaker 2]: b\n  "));
    EXPECT_EQ(prompter.currentLine(), 2);
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[All]: new\n[Speaker 1]: a\n[Speaker 2]: b\n  "))
        << "stored as typed";
    EXPECT_EQ(speaking(), (QList<bool>{false, true})) << "line 2 is the second speaker's";

    prompter.updateScript(QStringLiteral("[Speaker 1]: a\n[Speaker 2]: b"));
    // Two lines do not reach index 2. The line goes back to the first and is not held at the last,
    // unlike a jump that is too far.
    EXPECT_EQ(prompter.currentLine(), 0);
    EXPECT_EQ(speaking(), (QList<bool>{true, false}));

    // Puts the mark on the second speaker, so the check after emptying the script can tell marks
    // that stayed from marks that were reset to the first.
    prompter.jumpToLine(1);
    prompter.updateScript(QString());
    EXPECT_TRUE(prompter.teleprompter().lines.isEmpty());
    EXPECT_EQ(prompter.currentLine(), 0);
    EXPECT_EQ(speaking(), (QList<bool>{false, true})) << "without lines the marks stay";
    // Three scripts and the one jump make four.
    EXPECT_EQ(changes.size(), 4) << "every script change notifies";
}

TEST_F(TeleprompterTest, TurnsWrapAndJumpsClamp)
{
    ASSERT_EQ(prompter.teleprompter().lines.size(), 4);
    const int expected[] = {1, 2, 3, 0, 1};
    for (const int line : expected) {
        prompter.nextSpeaker();
        EXPECT_EQ(prompter.currentLine(), line);
    }

    // Each pair is the index asked for and the line reached: -5 is raised to 0, while 4 and 99 are
    // lowered to 3.
    const std::pair<int, int> jumps[] = {{-5, 0}, {2, 2}, {3, 3}, {4, 3}, {99, 3}, {0, 0}};
    for (const auto &[index, line] : jumps) {
        prompter.jumpToLine(index);
        EXPECT_EQ(prompter.currentLine(), line) << index;
    }
    // Five turns and six jumps. Jumps that end on the line already current count too, as 4 and 99
    // do after 3.
    EXPECT_EQ(changes.size(), 11);

    // The text is not empty, but blank lines are dropped, so there are no lines to turn to.
    prompter.updateScript(QStringLiteral("\n \n"));
    changes.clear();
    prompter.nextSpeaker();
    prompter.jumpToLine(1);
    EXPECT_EQ(prompter.currentLine(), 0);
    EXPECT_EQ(changes.size(), 0) << "without lines turns do nothing";
}

// A line for all speakers marks every card (also those beyond the panel
// count); a line for a key without a card marks none. The stage is told only
// when a mark changed.
TEST_F(TeleprompterTest, CurrentLineMarksItsSpeakers)
{
    // Going up to three creates the third card, and going back to two leaves it in place.
    stage.setPanelCount(3);
    stage.setPanelCount(2);  // three cards, two panels
    prompter.updateScript(QStringLiteral("[All]: a\n[Speaker 4]: b\n[Speaker 3]: c\n[Speaker 3]: d"));
    // The spy starts after the new script has set its marks, so only the turns are counted.
    QSignalSpy stageChanges(&stage, &StageLayout::changed);

    EXPECT_EQ(speaking(), (QList<bool>{true, true, true}));
    prompter.nextSpeaker();
    EXPECT_EQ(speaking(), (QList<bool>{false, false, false}));
    prompter.nextSpeaker();
    EXPECT_EQ(speaking(), (QList<bool>{false, false, true}));
    // One notification for each turn that changed marks, even though the first turn cleared three
    // cards at once.
    EXPECT_EQ(stageChanges.size(), 2);
    prompter.nextSpeaker();
    EXPECT_EQ(stageChanges.size(), 2) << "the same speaker again: the cards stay";
}

TEST_F(TeleprompterTest, CountdownThenScrolling)
{
    prompter.jumpToLine(2);
    // Marks set elsewhere since: showing puts the current line's back.
    stage.setSpeaker(0, stage.speakers()[0].copyWith({.speaking = true}));
    stage.setSpeaker(1, stage.speakers()[1].copyWith({.speaking = false}));
    changes.clear();
    prompter.toggleTeleprompter();
    EXPECT_TRUE(prompter.teleprompterShown());
    EXPECT_FALSE(prompter.autoScrolling());
    EXPECT_EQ(prompter.countdownSeconds(), 3);
    EXPECT_EQ(speaking(), (QList<bool>{false, true})) << "showing marks the current line's speaker";

    const int seconds[] = {2, 1, 0};
    for (const int left : seconds) {
        // Checks both sides of every tick: 3 is still shown at 999 ms and 2 at 1000 ms, then the
        // same for the next second.
        advance(999ms);
        EXPECT_EQ(prompter.countdownSeconds(), left + 1) << "not before a whole second";
        advance(1ms);
        EXPECT_EQ(prompter.countdownSeconds(), left);
    }
    // Reaching zero starts scrolling without any press.
    EXPECT_TRUE(prompter.autoScrolling());
    // One for the toggle and one each for 2, 1 and 0.
    EXPECT_EQ(changes.size(), 4) << "the toggle and every tick notify";
    advance(5s);
    // Scrolling is on during these five seconds, yet its progress is not announced through this
    // signal.
    EXPECT_EQ(changes.size(), 4) << "the countdown has ended";

    prompter.toggleAutoScroll();
    EXPECT_FALSE(prompter.autoScrolling());
    prompter.toggleTeleprompter();
    EXPECT_FALSE(prompter.teleprompterShown());
    EXPECT_EQ(prompter.currentLine(), 2) << "hiding keeps the line";
}

TEST_F(TeleprompterTest, ClosingDuringTheCountdownStopsIt)
{
    prompter.toggleTeleprompter();
    // Leaves two seconds on the count, so closing has something to stop.
    advance(1s);
    prompter.toggleTeleprompter();
    EXPECT_EQ(prompter.countdownSeconds(), 0);
    changes.clear();
    // Longer than the time that was left, so a timer still running would show up as a
    // notification.
    advance(5s);
    EXPECT_EQ(changes.size(), 0) << "no tick after closing";
    EXPECT_FALSE(prompter.autoScrolling());

    // Reopening counts from 3 again.
    prompter.toggleTeleprompter();
    EXPECT_EQ(prompter.countdownSeconds(), 3);
    advance(1s);
    // A full second after reopening takes off just one, so nothing of the first countdown is still
    // ticking alongside.
    EXPECT_EQ(prompter.countdownSeconds(), 2);
}

TEST_F(TeleprompterTest, StartingDuringTheCountdownEndsIt)
{
    prompter.toggleTeleprompter();
    advance(1s);
    // Scrolling is off during the countdown, so this toggle starts it and drops the two seconds
    // left.
    prompter.toggleAutoScroll();
    EXPECT_EQ(prompter.countdownSeconds(), 0);
    EXPECT_TRUE(prompter.autoScrolling());
    advance(5s);
    EXPECT_TRUE(prompter.autoScrolling()) << "the stopped countdown does not come back";
    // The next toggle only pauses, as the countdown is already over.
    prompter.toggleAutoScroll();
    EXPECT_FALSE(prompter.autoScrolling());
}

TEST_F(TeleprompterTest, TextSizeStepsWithinItsRange)
{
    // Each pair is the step and the size after it, from 22 on. The last step down finds the size
    // at 14 and leaves it there.
    const std::pair<double, double> steps[] = {{2, 24}, {-2, 22}, {-2, 20}, {-2, 18}, {-2, 16}, {-2, 14}, {-2, 14}};
    for (const auto &[delta, size] : steps) {
        prompter.changeFontSize(delta);
        EXPECT_EQ(prompter.teleprompter().fontSize, size);
    }
    // From 14 the limit of 40 is reached after 13 steps; the other seven must not go past it.
    for (int i = 0; i < 20; ++i)
        prompter.changeFontSize(2);
    EXPECT_EQ(prompter.teleprompter().fontSize, 40);
    changes.clear();
    prompter.changeFontSize(2);
    EXPECT_EQ(prompter.teleprompter().fontSize, 40);
    EXPECT_EQ(changes.size(), 1) << "at the limit it still reparses and notifies";
    // A rebuild makes the lines anew from the script and the names, and the size has to come
    // through it unchanged.
    prompter.rebuildTeleprompter();
    EXPECT_EQ(prompter.teleprompter().fontSize, 40);
}

}  // namespace

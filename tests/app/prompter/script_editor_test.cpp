// The script editor sheet driven offscreen: typing parses at every keystroke,
// naming and saving a script through its dialog, loading a saved one into the
// field without a second update, deleting one, and closing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

#include "app/core/stage_layout.h"
#include "app/prompter/panel_icon_button.h"
#include "app/prompter/saved_scripts.h"
#include "app/prompter/saved_scripts_row.h"
#include "app/prompter/script_chip.h"
#include "app/prompter/script_editor_sheet.h"
#include "app/prompter/script_field.h"
#include "app/prompter/teleprompter.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::prompter;
using velmarine::testing::processEventsUntil;

namespace {

// Drives the open script editor sheet by clicks and key presses and reads the outcome from the
// Teleprompter, the StageLayout and the SavedScripts list behind it. Each test starts with a sheet
// opened over its own prompter and its own preferences path in a temporary directory, so no saved
// script carries over. Text goes from the field into the prompter, which parses it and marks the
// speaking cards; saved scripts come back as chips that load or delete an entry. Changes to the
// sheet or to its chips may need queued events, so settle() runs before they are read.
class ScriptEditorTest : public ::testing::Test
{
protected:
    // A fatal failure in here makes the test framework skip the test body, so the tests use sheet
    // and editor without checking them again. The final settle() lets the opening sheet finish its
    // queued work.
    void SetUp() override
    {
        sheet = openScriptEditor(fixture.content, prompter, saved);
        ASSERT_NE(sheet, nullptr);
        editor = qobject_cast<ScriptEditorSheet *>(sheet->body());
        ASSERT_NE(editor, nullptr);
        settle();
    }

    static void settle()
    {
        // Handling one event may post another, so a few passes are made instead of one.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QStringList chipLabels() const
    {
        // The chips are asked for afresh at each call, since the row can replace them whenever the
        // saved list changes.
        QStringList labels;
        for (ScriptChip *chip : editor->savedRow()->scriptChips())
            labels.append(chip->label());
        return labels;
    }

    // Presses "Save this script" and returns the dialog it opens.
    ui::AppDialog *openSaveDialog()
    {
        editor->savedRow()->saveChip()->click();
        settle();
        // The cast gives null when the top route is the sheet itself or nothing, so callers assert
        // on the result before using it.
        return qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    }
    static QLineEdit *nameField(ui::AppDialog *dialog) { return qobject_cast<QLineEdit *>(dialog->content()); }

    QTemporaryDir dir;
    studio::testing::OverlayFixture fixture;
    core::StageLayout stage;
    // Members are built in the order written: stage has to come before the prompter that refers to
    // it, and dir before the saved list that takes its path.
    Teleprompter prompter{stage};
    SavedScripts saved{dir.filePath(QStringLiteral("prefs.json"))};
    // A QPointer turns null by itself when the sheet is destroyed; the plain editor pointer below
    // does not, so it is good only while the sheet lives.
    QPointer<ui::BottomSheet> sheet;
    ScriptEditorSheet *editor = nullptr;
};

TEST_F(ScriptEditorTest, ShowsTheScriptAndTheSavedOnes)
{
    QStringList texts;
    for (const QLabel *label : editor->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Teleprompter script")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Start each line with who reads it, like [Speaker 1]: or [All]:. Tap "
                                              "\"Next Speaker\" to move to the next line.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Saved:")));
    EXPECT_EQ(editor->field()->toPlainText(), Teleprompter::defaultScript());
    EXPECT_TRUE(chipLabels().isEmpty());
    EXPECT_EQ(editor->savedRow()->saveChip()->label(), QStringLiteral("Save this script"));

    // Chips follow the list while the sheet is open, names as plain text.
    saved.saveScript(QStringLiteral("<b>Intro</b>"), QStringLiteral("x"));
    saved.saveScript(QStringLiteral("Outro"), QStringLiteral("y"));
    settle();
    // The markup characters must come back unchanged, and the order is that of saving.
    EXPECT_EQ(chipLabels(), (QStringList{QStringLiteral("<b>Intro</b>"), QStringLiteral("Outro")}));
    for (ScriptChip *chip : editor->savedRow()->scriptChips())
        EXPECT_TRUE(chip->isVisible());
}

TEST_F(ScriptEditorTest, EveryKeystrokeParsesTheScript)
{
    QSignalSpy changes(&prompter, &Teleprompter::changed);
    ScriptField *field = editor->field();
    field->setFocus();
    field->selectAll();
    // Removing the whole selection is one change of the text, however long the default script is.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(prompter.scriptText().isEmpty());
    EXPECT_TRUE(prompter.teleprompter().lines.isEmpty());

    const QString typed = QStringLiteral("[Guest 1]: Hi");
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(field, typed[i].toLatin1());
        // After the first key the script is just "[", after the second "[G", so half-written tags
        // have to go through the parser as well.
        EXPECT_EQ(prompter.scriptText(), typed.left(i + 1));
    }
    // The backspace counts once and the 13 characters once each, which makes 14.
    EXPECT_EQ(changes.count(), 1 + typed.size()) << "one update per change";
    ASSERT_EQ(prompter.teleprompter().lines.size(), 1);
    // "Guest 1" names the second speaker, so the mark is looked for on the card at index 1.
    EXPECT_EQ(prompter.teleprompter().lines[0].speakerKey, QStringLiteral("speaker_2"));
    EXPECT_EQ(prompter.teleprompter().lines[0].text, QStringLiteral("Hi"));
    EXPECT_TRUE(stage.speakers()[1].speaking()) << "the speaking marks follow the typing";

    // A new line is a new script line; the text is kept as typed.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("  [All]:  "));
    // Spaces at both ends of the second line stay in the stored text, although the parser drops
    // them when it reads the tag.
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[Guest 1]: Hi\n  [All]:  "));
    EXPECT_EQ(prompter.teleprompter().lines.size(), 2);

    // Closing with "Done" keeps the script as last typed.
    editor->doneButton()->click();
    settle();
    EXPECT_EQ(fixture.host->topRoute(), nullptr);
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[Guest 1]: Hi\n  [All]:  "));
}

TEST_F(ScriptEditorTest, TheFieldGrowsToEightLinesThenScrolls)
{
    ScriptField *field = editor->field();
    field->setPlainText(QStringLiteral("x"));
    const int oneLine = field->sizeHint().height();
    // These 360 characters hold no line break, so any extra height can come only from wrapping.
    field->setPlainText(QStringLiteral("words ").repeated(60));
    EXPECT_GT(field->sizeHint().height(), oneLine) << "a long line wraps and counts as the lines it takes";
    QStringList lines;
    int last = oneLine;
    // The list holds n - 1 tagged lines and "end" adds one more: two lines at n = 2, eight at n =
    // 8. Each step must be taller than the one before.
    for (int n = 2; n <= 8; ++n) {
        lines.append(QStringLiteral("[Speaker 1]: %1").arg(n));
        field->setPlainText(lines.join(QLatin1Char('\n')) + QStringLiteral("\nend"));
        EXPECT_GT(field->sizeHint().height(), last) << n << " lines";
        last = field->sizeHint().height();
    }
    // The new size hint reaches the field through the layout, so events run before the scroll
    // range is read.
    settle();
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << "eight lines show whole";
    for (int i = 0; i < 12; ++i)
        lines.append(QStringLiteral("more"));
    // Seven tagged lines are left from the loop and twelve are added, so 19 lines now meet the
    // height reached with eight.
    field->setPlainText(lines.join(QLatin1Char('\n')));
    settle();
    EXPECT_EQ(field->sizeHint().height(), last) << "no taller than eight lines";
    EXPECT_GT(field->verticalScrollBar()->maximum(), 0) << "it scrolls beyond";
}

TEST_F(ScriptEditorTest, SavingAsksForANameFirst)
{
    prompter.updateScript(QStringLiteral("[Speaker 1]: First"));

    // Cancel, Escape and a tap outside keep nothing.
    struct Dismissal
    {
        const char *what;
        // The dialog is passed in at the call, because each round of the loop opens a new one.
        std::function<void(ui::AppDialog *)> dismiss;
    };
    const std::vector<Dismissal> dismissals{
        {"Cancel", [](ui::AppDialog *d) { d->action(QStringLiteral("Cancel"))->click(); }},
        {"Escape", [](ui::AppDialog *d) { QTest::keyClick(nameField(d), Qt::Key_Escape); }},
        {"a tap outside", [](ui::AppDialog *d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(2, 2)); }},
    };
    for (const Dismissal &d : dismissals) {
        SCOPED_TRACE(d.what);
        ui::AppDialog *dialog = openSaveDialog();
        ASSERT_NE(dialog, nullptr);
        d.dismiss(dialog);
        settle();
        // The list staying empty also matters further down, where the first proposed name has to
        // be "Script 1".
        EXPECT_TRUE(saved.entries().isEmpty());
        EXPECT_EQ(fixture.host->topRoute(), sheet.data()) << "the sheet stays open";
    }

    ui::AppDialog *dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Name this script"));
    QLineEdit *name = nameField(dialog);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Script 1"));
    EXPECT_TRUE(name->hasFocus()) << "the name can be typed at once";
    // Selecting first makes the typing replace the proposal. The spaces around "Opening" are there
    // to be trimmed on saving.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("  Opening  "));
    dialog->action(QStringLiteral("Save"))->click();
    // Waits for the entry with events running, since it need not be there when click() returns.
    EXPECT_TRUE(processEventsUntil([&] { return !saved.entries().isEmpty(); }));
    EXPECT_EQ(saved.entries(), (QList<SavedScript>{{"Opening", "[Speaker 1]: First"}}));
    settle();
    EXPECT_EQ(chipLabels(), QStringList{QStringLiteral("Opening")});

    // The next proposal counts the saved ones; saved as proposed.
    dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    // The number is the count of saved scripts plus one and not taken from their names: the one
    // saved so far is called "Opening".
    EXPECT_EQ(nameField(dialog)->text(), QStringLiteral("Script 2"));
    dialog->action(QStringLiteral("Save"))->click();
    EXPECT_TRUE(processEventsUntil([&] { return saved.entries().size() == 2; }));
    EXPECT_EQ(saved.entries()[1].name, QStringLiteral("Script 2"));
}

TEST_F(ScriptEditorTest, AChipLoadsItsScriptAndItsDeleteIconRemovesIt)
{
    saved.saveScript(QStringLiteral("Duo"), QStringLiteral("[Speaker 2]: You\n[Speaker 1]: Me"));
    saved.saveScript(QStringLiteral("Trio"), QStringLiteral("[Speaker 3]: Them"));
    settle();
    // Index 3 is the last line of the default script. The script loaded below has two lines, so
    // the index no longer fits and has to go back to 0.
    prompter.jumpToLine(3);
    editor->field()->setFocus();
    editor->field()->moveCursor(QTextCursor::End);

    // The spy starts after the jump, so it counts only what the chip causes.
    QSignalSpy changes(&prompter, &Teleprompter::changed);
    editor->savedRow()->scriptChips()[0]->click();
    settle();
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[Speaker 2]: You\n[Speaker 1]: Me"));
    EXPECT_EQ(editor->field()->toPlainText(), prompter.scriptText());
    // The field had focus and a cursor at its end, and the load must not leave the new text
    // selected, or the next key would replace it.
    EXPECT_FALSE(editor->field()->textCursor().hasSelection());
    EXPECT_EQ(prompter.currentLine(), 0);
    EXPECT_TRUE(stage.speakers()[1].speaking());
    EXPECT_EQ(changes.count(), 1) << "putting the text in the field is no second update";

    // Deleting the loaded entry leaves the teleprompter and the field alone.
    ScriptChip *duo = editor->savedRow()->scriptChips()[0];
    // The chip was fetched again after the load, as an earlier pointer might be stale by now.
    ASSERT_NE(duo->deleteButton(), nullptr);
    duo->deleteButton()->click();
    settle();
    EXPECT_EQ(chipLabels(), QStringList{QStringLiteral("Trio")});
    EXPECT_EQ(saved.entries().size(), 1);
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[Speaker 2]: You\n[Speaker 1]: Me"));
    EXPECT_EQ(editor->field()->toPlainText(), prompter.scriptText());

    // Typing after a load goes on from the loaded text.
    editor->field()->moveCursor(QTextCursor::End);
    // Only the "!" is added, which shows that the field edits the loaded text and not the script
    // from before the load.
    QTest::keyClicks(editor->field(), QStringLiteral("!"));
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[Speaker 2]: You\n[Speaker 1]: Me!"));
}

}  // namespace

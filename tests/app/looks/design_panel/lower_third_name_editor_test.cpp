// The names editor of one panel: typing goes to the card at once (and for the
// own panel to the saved name and the room), the fields keep what is typed
// when the card changes elsewhere, and model refreshes never act as the user.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/core/studio_model.h"
#include "app/looks/design_panel/design_switch.h"
#include "app/looks/design_panel/design_text_field.h"
#include "app/looks/design_panel/lower_third_name_editor.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::looks {
namespace {

class NameEditorTest : public ::testing::Test
{
protected:
    NameEditorTest()
        : model(dir.filePath(QStringLiteral("preferences.json")))
    {
        testing::blockingWait(model.loadPreferences());
    }

    void TearDown() override
    {
        // Saves still under way finish before the folder goes.
        testing::blockingWait(prefs::PreferenceStore::open(model.settings().preferenceFilePath())
                                  ->remove(QStringLiteral("test_barrier")));
    }

    QTemporaryDir dir;
    core::StudioModel model;
};

TEST_F(NameEditorTest, StartsFromTheCardAndNamesThePanel)
{
    model.stage().choosePanelCount(3);
    LowerThirdNameEditor own(model, 0);
    LowerThirdNameEditor guest(model, 2);
    EXPECT_EQ(own.heading(), QStringLiteral("Panel 1 (you)"));
    EXPECT_EQ(guest.heading(), QStringLiteral("Panel 3"));
    EXPECT_EQ(own.nameField()->label(), QStringLiteral("Name"));
    EXPECT_EQ(own.titleField()->label(), QStringLiteral("Title / role"));
    EXPECT_EQ(own.nameField()->editor()->text(), model.stage().speakers()[0].name());
    EXPECT_EQ(guest.titleField()->editor()->text(), model.stage().speakers()[2].title());
    EXPECT_TRUE(own.showSwitch()->isOn());

    // Moving to another panel moves "(you)".
    model.stage().setMySlot(2);
    model.stage().notify();
    EXPECT_EQ(own.heading(), QStringLiteral("Panel 1"));
    EXPECT_EQ(guest.heading(), QStringLiteral("Panel 3 (you)"));
}

TEST_F(NameEditorTest, TypingInTheOwnPanelSavesAndAnnouncesEveryKeystroke)
{
    LowerThirdNameEditor editor(model, 0);
    QSignalSpy announced(&model.stage(), &core::StageLayout::ownCardEdited);
    QLineEdit *name = editor.nameField()->editor();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("ana lima"));
    // Typed as typed: word capitals are a hint for on-screen keyboards only.
    EXPECT_EQ(model.stage().speakers()[0].name(), QStringLiteral("ana lima"));
    EXPECT_EQ(model.settings().myName(), QStringLiteral("ana lima"));
    EXPECT_EQ(announced.count(), 8);
    EXPECT_TRUE(editor.titleField()->editor()->inputMethodHints().testFlag(Qt::ImhNoAutoUppercase));
    EXPECT_FALSE(name->inputMethodHints().testFlag(Qt::ImhNoAutoUppercase));

    // Clearing the name leaves the card's name while the field shows nothing;
    // clearing the title clears it everywhere.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(model.stage().speakers()[0].name(), QStringLiteral("ana lima"));
    QLineEdit *title = editor.titleField()->editor();
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Delete);
    EXPECT_EQ(model.stage().speakers()[0].title(), QString());
    EXPECT_EQ(model.settings().myTitle(), QString());
    EXPECT_EQ(announced.count(), 10);
}

TEST_F(NameEditorTest, AGuestsPanelChangesOnlyItsCard)
{
    LowerThirdNameEditor editor(model, 1);
    QSignalSpy announced(&model.stage(), &core::StageLayout::ownCardEdited);
    QTest::keyClicks(editor.titleField()->editor(), QStringLiteral(" Co-host"));
    EXPECT_EQ(model.stage().speakers()[1].title(), QStringLiteral("Guest Co-host"));
    EXPECT_EQ(model.settings().myTitle(), QStringLiteral("Guest"));
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(NameEditorTest, ARemoteRenameDoesNotOverwriteWhatIsTyped)
{
    LowerThirdNameEditor editor(model, 1);
    QLineEdit *name = editor.nameField()->editor();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Bo"));
    name->setCursorPosition(1);
    // The guest announces another name meanwhile.
    model.stage().setSpeaker(1, model.stage().speakers()[1].copyWith({.name = QStringLiteral("Robert")}));
    model.stage().notify();
    EXPECT_EQ(name->text(), QStringLiteral("Bo"));
    EXPECT_EQ(name->cursorPosition(), 1);
    EXPECT_EQ(model.stage().speakers()[1].name(), QStringLiteral("Robert"));
    // A later edit writes the field's whole text again.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("b"));
    EXPECT_EQ(model.stage().speakers()[1].name(), QStringLiteral("Bob"));
}

TEST_F(NameEditorTest, TheShowSwitchAsksTheModelAndShowsItsAnswer)
{
    LowerThirdNameEditor editor(model, 1);
    QSignalSpy asked(editor.showSwitch(), &DesignSwitch::flipRequested);
    QTest::mouseClick(editor.showSwitch(), Qt::LeftButton);
    EXPECT_FALSE(model.stage().speakers()[1].showLowerThird());
    EXPECT_FALSE(editor.showSwitch()->isOn());
    EXPECT_EQ(asked.count(), 1);
    // A change from elsewhere moves the switch without asking anything.
    model.setShowLowerThird(1, true);
    EXPECT_TRUE(editor.showSwitch()->isOn());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(model.stage().speakers()[0].showLowerThird());
}

}  // namespace
}  // namespace velmarine::looks

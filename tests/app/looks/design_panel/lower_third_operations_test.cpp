// The studio model's lower-third operations: the stage-wide switch, the
// panels' own switches, the brand colour and the cards' text, with what each
// saves and announces, and the teleprompter's labels following the names.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "app/core/studio_model.h"
#include "app/core/studio_preference_keys.h"
#include "app/prompter/teleprompter.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::looks {
namespace {

using prefs::PreferenceStore;
using testing::blockingWait;

// Runs the studio model against a real preferences file and checks each operation in up to three
// places: the cards on the stage, the settings in memory and the JSON on disk. A case gets its
// model from loadedModel(), acts on it, and counts signals with spies. Saving goes on after the
// operation returns, so contents on disk are polled with processEventsUntil, while startsASave
// looks only at what happened before the call came back. The helpers share the path built from
// m_file, so the number must be settled before a model or store is opened.
class LowerThirdOperations : public ::testing::Test
{
protected:
    // Each case its own file: a saved own name would come back on the next load.
    QString prefsPath() const { return m_dir.filePath(QStringLiteral("preferences-%1.json").arg(m_file)); }
    // Opened anew by path on each call. startsASave depends on this store seeing at once what the
    // model has just written through its own.
    std::shared_ptr<PreferenceStore> store() const { return PreferenceStore::open(prefsPath()); }

    // The load is finished before the model is handed out, so a spy attached afterwards counts
    // only what the test itself causes.
    std::unique_ptr<core::StudioModel> loadedModel() const
    {
        auto model = std::make_unique<core::StudioModel>(prefsPath());
        blockingWait(model->loadPreferences());
        return model;
    }

    // Reads the file itself and not the store, so a match proves the value reached the disk. A
    // file that can't be opened or parsed gives an empty object, which lets callers poll before
    // the first save has landed.
    QJsonObject fileContents() const
    {
        QFile file(prefsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Each preference is an object holding its value under "value". An absent key ends as an
    // undefined value, which toString() turns into an empty string and toInteger(-1) into -1.
    QJsonValue stored(const QString &key) const { return fileContents().value(key).toObject().value("value"); }

    // True when the action starts a save: a save's first write (pref_dark)
    // happens before it first waits, overwriting a sentinel of another type.
    bool startsASave(const std::function<void()> &action) const
    {
        // The sentinel must be stored before the action runs, or its own write could land on top
        // of the save's. Afterwards the key is read without processing events: a failing getString
        // means the string was replaced by a value of another type.
        blockingWait(store()->setString(core::prefkeys::kDark, QStringLiteral("sentinel")));
        action();
        return !store()->getString(core::prefkeys::kDark).ok();
    }

    // Saves still under way finish before the folder goes.
    void TearDown() override { blockingWait(store()->remove(QStringLiteral("test_barrier"))); }

    QTemporaryDir m_dir;
    // Part of the file name. Raising it before loadedModel() gives a case a file with nothing
    // saved in it.
    int m_file = 0;
};

TEST_F(LowerThirdOperations, SpeakerTextOnOwnAndOtherPanels)
{
    struct Case
    {
        const char *what;
        int index;
        // No value means the field is not being edited; an empty string means the user cleared it.
        // The two have different outcomes below.
        std::optional<QString> name;
        std::optional<QString> title;
        QString cardName;  // of the edited card afterwards
        QString cardTitle;
        // The saved name is separate from the card's: at the start the card says "You" while the
        // settings say "Velmarine Guest", so clearing the name has to leave two different texts in
        // place.
        QString myName;
        QString myTitle;
        bool ownPanel;  // saves and announces once
    };
    // Panel 0 is mine ("You", "Host"; own "Velmarine Guest", "Guest"); panel 1 a guest's.
    const std::vector<Case> cases = {
        {"own name trimmed", 0, QStringLiteral("  Ana Lima "), std::nullopt, "Ana Lima", "Host", "Ana Lima", "Guest",
         true},
        {"own name typed in lower case stays so", 0, QStringLiteral("ana lima"), std::nullopt, "ana lima", "Host",
         "ana lima", "Guest", true},
        {"own name cleared keeps the names", 0, QString(), std::nullopt, "You", "Host", "Velmarine Guest", "Guest",
         true},
        {"own name of spaces keeps the names", 0, QStringLiteral("   "), std::nullopt, "You", "Host", "Velmarine Guest",
         "Guest", true},
        {"own title cleared clears both", 0, std::nullopt, QString(), "You", "", "Velmarine Guest", "", true},
        {"own title trimmed", 0, std::nullopt, QStringLiteral(" Editor "), "You", "Editor", "Velmarine Guest", "Editor",
         true},
        {"guest's name changes only the card", 1, QStringLiteral("Bo"), std::nullopt, "Bo", "Guest", "Velmarine Guest",
         "Guest", false},
        {"guest's title cleared", 1, std::nullopt, QString(), "Guest 2", "", "Velmarine Guest", "Guest", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++m_file;
        auto model = loadedModel();
        QSignalSpy changed(model.get(), &core::StudioModel::changed);
        QSignalSpy announced(&model->stage(), &core::StageLayout::ownCardEdited);
        // A copy, so that the later comparison is with the state before the edit. With panels 0
        // and 1, 1 - index is the panel not being edited.
        const core::SpeakerCard other = model->stage().speakers()[1 - c.index];
        // For the own panel a save is expected even when a cleared name leaves all texts as they
        // were.
        EXPECT_EQ(startsASave([&] { model->updateSpeakerText(c.index, c.name, c.title); }), c.ownPanel);
        const core::SpeakerCard &card = model->stage().speakers()[c.index];
        EXPECT_EQ(card.name(), c.cardName);
        EXPECT_EQ(card.title(), c.cardTitle);
        EXPECT_EQ(model->stage().speakers()[1 - c.index], other);
        EXPECT_EQ(model->settings().myName(), c.myName);
        EXPECT_EQ(model->settings().myTitle(), c.myTitle);
        EXPECT_EQ(announced.count(), c.ownPanel ? 1 : 0);
        // One notification per call, whether one text changed or none did.
        EXPECT_EQ(changed.count(), 1);
        if (c.ownPanel) {
            // The save is still running here. Name and title are tested in the same poll because
            // they are separate entries in the file.
            EXPECT_TRUE(testing::processEventsUntil([&] {
                return stored(core::prefkeys::kName).toString() == c.myName
                    && stored(core::prefkeys::kTitle).toString() == c.myTitle;
            }));
        }
    }
}

TEST_F(LowerThirdOperations, AnnouncesAfterTheOwnCardChangedAndBeforeTheNotification)
{
    auto model = loadedModel();
    // Panel 1 becomes the own panel, so the edit below must reach the saved name although its
    // index is not 0.
    model->stage().setMySlot(1);
    QStringList order;
    // The handler reads the card while the signal is being delivered: "announce Cy" can only be
    // recorded if the card was changed first.
    QObject::connect(&model->stage(), &core::StageLayout::ownCardEdited,
                     [&] { order << QStringLiteral("announce ") + model->stage().speakers()[1].name(); });
    QObject::connect(model.get(), &core::StudioModel::changed, [&] { order << QStringLiteral("changed"); });
    model->updateSpeakerText(1, QStringLiteral("Cy"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("announce Cy"), QStringLiteral("changed")}));
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Cy"));
    EXPECT_EQ(model->stage().speakers()[0].name(), QStringLiteral("You"));
}

TEST_F(LowerThirdOperations, IndexOutsideTheCardsIsIgnored)
{
    auto model = loadedModel();
    const QList<core::SpeakerCard> before = model->stage().speakers();
    QSignalSpy changed(model.get(), &core::StudioModel::changed);
    // One below the range, the first index past the two cards, and one far beyond.
    for (const int index : {-1, 2, 7}) {
        EXPECT_FALSE(startsASave([&] { model->updateSpeakerText(index, QStringLiteral("X"), QStringLiteral("Y")); }))
            << index;
        model->setShowLowerThird(index, false);
    }
    EXPECT_EQ(model->stage().speakers(), before);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LowerThirdOperations, StageSwitchAndPanelSwitchesAreIndependent)
{
    auto model = loadedModel();
    QSignalSpy changed(model.get(), &core::StudioModel::changed);
    EXPECT_FALSE(startsASave([&] { model->setShowLowerThird(1, false); }));
    EXPECT_FALSE(model->stage().speakers()[1].showLowerThird());
    EXPECT_TRUE(model->stage().speakers()[0].showLowerThird());
    EXPECT_EQ(changed.count(), 1);

    EXPECT_FALSE(startsASave([&] { model->toggleShowLowerThirds(); }));
    EXPECT_FALSE(model->showLowerThirds());
    model->toggleShowLowerThirds();
    EXPECT_TRUE(model->showLowerThirds());
    // One from the panel's switch and two from the stage's, which was turned off and on again.
    EXPECT_EQ(changed.count(), 3);
    // The panels' own switches kept their values through the stage switch.
    EXPECT_TRUE(model->stage().speakers()[0].showLowerThird());
    EXPECT_FALSE(model->stage().speakers()[1].showLowerThird());
}

TEST_F(LowerThirdOperations, BrandColourIsStoredAndRemoved)
{
    auto model = loadedModel();
    // As an unsigned number this is 4292128567, too large for a signed 32-bit integer, hence the
    // 64-bit comparison below. Waiting for it to reach the file also gives meaning to the later
    // check that the key is gone.
    model->settings().setBrandColor(0xFFD4AF37);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return stored(core::prefkeys::kBrand).toInteger(-1) == static_cast<qint64>(0xFFD4AF37); }));
    model->settings().setBrandColor(std::nullopt);
    EXPECT_TRUE(testing::processEventsUntil([&] { return !fileContents().contains(core::prefkeys::kBrand); }));
    EXPECT_FALSE(model->settings().brandColor());
}

// Every change of the cards' names rebuilds the teleprompter's labels: typed
// names, the stored own name at start, announcements and resets.
TEST_F(LowerThirdOperations, TeleprompterLabelsFollowEveryRename)
{
    // Stored before the model exists, so the name can reach the card only through
    // loadPreferences().
    blockingWait(store()->setString(core::prefkeys::kName, QStringLiteral("Ana Lima")));
    core::StudioModel model(prefsPath());
    prompter::Teleprompter prompter(model.stage());
    // Looks the line up again on every call, because a rename rebuilds the labels and a kept copy
    // would go stale.
    const auto firstLabel = [&] { return prompter.teleprompter().lines.at(0).speakerLabel; };
    const auto secondLabel = [&] { return prompter.teleprompter().lines.at(1).speakerLabel; };
    EXPECT_EQ(firstLabel(), QStringLiteral("You"));

    blockingWait(model.loadPreferences());
    EXPECT_EQ(firstLabel(), QStringLiteral("Ana Lima"));

    model.updateSpeakerText(1, QStringLiteral("Bo"));
    EXPECT_EQ(secondLabel(), QStringLiteral("Bo"));
    model.updateSpeakerText(0, QStringLiteral(" Cy "));
    EXPECT_EQ(firstLabel(), QStringLiteral("Cy"));

    // This goes straight to the stage, so the test sends the notification itself; the edits above
    // went through the model.
    model.stage().resetSpeakerCard(1);
    model.stage().notify();
    EXPECT_EQ(secondLabel(), QStringLiteral("Guest 2"));
}

}  // namespace
}  // namespace velmarine::looks

// The saved scripts over a real preference file: saving, replacing and
// deleting, loading one into the teleprompter, the stored list read back by a
// fresh start, and stored contents that are damaged or written by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vector>

#include "app/core/stage_layout.h"
#include "app/prompter/saved_scripts.h"
#include "app/prompter/teleprompter.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::prompter;
using velmarine::core::StageLayout;
using velmarine::prefs::PreferenceStore;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

namespace {

using Entries = QList<SavedScript>;

QString names(const Entries &entries)
{
    QStringList out;
    for (const SavedScript &e : entries)
        out.append(QLatin1Char('<') + e.name + QLatin1Char('>'));
    return out.join(QLatin1Char(' '));
}

class SavedScriptsTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("prefs.json")); }

    // The list as the file holds it once every write started so far has landed.
    QJsonArray storedList() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        const QString value =
            root.value(SavedScripts::kPreferenceKey).toObject().value(QStringLiteral("value")).toString();
        return QJsonDocument::fromJson(value.toUtf8()).array();
    }
    bool fileSoonHolds(const Entries &entries) const
    {
        QJsonArray expected;
        for (const SavedScript &e : entries)
            expected.append(e.toJson());
        return processEventsUntil([&] { return storedList() == expected; });
    }

    // Puts a raw string under the key, as a damaged or hand-written store would hold it.
    void storeRaw(const QString &value)
    {
        blockingWait(PreferenceStore::open(path())->setString(SavedScripts::kPreferenceKey, value));
    }

    QTemporaryDir dir;
};

// Each step acts on the list the step before left, with the current script
// text given; the list after it is the expected one.
TEST_F(SavedScriptsTest, SaveReplaceAndDelete)
{
    enum class Op { save, remove };
    struct Step
    {
        const char *what;
        Op op;
        QString name;  // save
        int index;     // remove
        QString text;
        Entries after;
        bool notifies;
    };
    const QString a = QStringLiteral("[Speaker 1]: A");
    const QString b = QStringLiteral("[Speaker 2]: B");
    const QString c = QStringLiteral("[All]: C");
    const std::vector<Step> steps{
        {"a new name goes at the end", Op::save, QStringLiteral("Intro"), 0, a, {{"Intro", a}}, true},
        {"the name is trimmed", Op::save, QStringLiteral("  Outro \n"), 0, b, {{"Intro", a}, {"Outro", b}}, true},
        {"a blank name is \"Script \"",
         Op::save,
         QStringLiteral("   "),
         0,
         c,
         {{"Intro", a}, {"Outro", b}, {"Script ", c}},
         true},
        {"a second blank name replaces it",
         Op::save,
         QString(),
         0,
         a,
         {{"Intro", a}, {"Outro", b}, {"Script ", a}},
         true},
        {"letter case counts",
         Op::save,
         QStringLiteral("intro"),
         0,
         b,
         {{"Intro", a}, {"Outro", b}, {"Script ", a}, {"intro", b}},
         true},
        {"an exact name replaces in place",
         Op::save,
         QStringLiteral("Intro"),
         0,
         c,
         {{"Intro", c}, {"Outro", b}, {"Script ", a}, {"intro", b}},
         true},
        {"delete from the middle", Op::remove, {}, 1, {}, {{"Intro", c}, {"Script ", a}, {"intro", b}}, true},
        {"an index past the end does nothing",
         Op::remove,
         {},
         3,
         {},
         {{"Intro", c}, {"Script ", a}, {"intro", b}},
         false},
        {"a negative index does nothing", Op::remove, {}, -1, {}, {{"Intro", c}, {"Script ", a}, {"intro", b}}, false},
        {"the last one", Op::remove, {}, 2, {}, {{"Intro", c}, {"Script ", a}}, true},
    };

    SavedScripts saved(path());
    QSignalSpy changes(&saved, &SavedScripts::changed);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        changes.clear();
        if (step.op == Op::save)
            saved.saveScript(step.name, step.text);
        else
            saved.deleteSavedScript(step.index);
        EXPECT_EQ(saved.entries(), step.after) << names(saved.entries()).toStdString();
        EXPECT_EQ(changes.count(), step.notifies ? 1 : 0);
    }
    // Every change rewrote the whole list; the file ends with the last one.
    EXPECT_TRUE(fileSoonHolds(steps.back().after));
}

TEST_F(SavedScriptsTest, TheProposedNameCountsEntriesAndMayReplaceOne)
{
    SavedScripts saved(path());
    EXPECT_EQ(saved.proposedName(), QStringLiteral("Script 1"));
    saved.saveScript(saved.proposedName(), QStringLiteral("one"));
    saved.saveScript(saved.proposedName(), QStringLiteral("two"));
    EXPECT_EQ(saved.proposedName(), QStringLiteral("Script 3"));

    // After a deletion the count proposes a name that is taken: saving it replaces.
    saved.deleteSavedScript(0);
    EXPECT_EQ(saved.proposedName(), QStringLiteral("Script 2"));
    saved.saveScript(saved.proposedName(), QStringLiteral("three"));
    EXPECT_EQ(saved.entries(), (Entries{{"Script 2", "three"}}));
}

TEST_F(SavedScriptsTest, LoadingOneStartsTheTeleprompterAtItsFirstLine)
{
    StageLayout stage;
    Teleprompter prompter(stage);
    SavedScripts saved(path());
    saved.saveScript(QStringLiteral("Pair"), QStringLiteral("[All]: Together\n[Speaker 1]: Me"));
    saved.saveScript(QStringLiteral("Solo"), QStringLiteral("[Speaker 2]: You\n[Speaker 1]: Me\n[Speaker 2]: You"));

    prompter.jumpToLine(2);
    ASSERT_EQ(prompter.currentLine(), 2);
    QSignalSpy changes(&prompter, &Teleprompter::changed);
    prompter.loadSavedScript(saved, 1);
    EXPECT_EQ(prompter.scriptText(), saved.entries()[1].text);
    EXPECT_EQ(prompter.teleprompter().lines.size(), 3);
    EXPECT_EQ(prompter.currentLine(), 0) << "line 0, although line 2 still exists";
    EXPECT_FALSE(stage.speakers()[0].speaking());
    EXPECT_TRUE(stage.speakers()[1].speaking()) << "line 0's speaker is marked";
    EXPECT_EQ(changes.count(), 1);

    prompter.loadSavedScript(saved, 0);
    EXPECT_TRUE(stage.speakers()[0].speaking());
    EXPECT_TRUE(stage.speakers()[1].speaking()) << "a line for all marks every card";

    // Indexes outside the list do nothing at all.
    changes.clear();
    for (int index : {-1, 2, 99})
        prompter.loadSavedScript(saved, index);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(prompter.scriptText(), saved.entries()[0].text);

    // Deleting the entry now in the teleprompter leaves the teleprompter as it is.
    const QList<ScriptLine> lines = prompter.teleprompter().lines;
    saved.deleteSavedScript(0);
    EXPECT_EQ(prompter.teleprompter().lines, lines);
    EXPECT_EQ(prompter.scriptText(), QStringLiteral("[All]: Together\n[Speaker 1]: Me"));
}

TEST_F(SavedScriptsTest, AFreshStartReadsTheStoredListBack)
{
    const Entries entries{
        {"Intro", "[Speaker 1]: Hi \"there\"\r\n[All]: Ünïcødé 🎙️ \\ done"},
        {"Intro", "a duplicate name written by hand stays"},
        {"", ""},
        {"Script ", "  kept as typed  "},
    };
    {
        SavedScripts first(path());
        first.saveScript(QStringLiteral("Intro"), entries[0].text);
        first.saveScript(QStringLiteral("Other"), entries[1].text);
        first.saveScript(QStringLiteral(""), entries[3].text);
        ASSERT_TRUE(fileSoonHolds({entries[0], {"Other", entries[1].text}, entries[3]}));
    }
    // A duplicate and an empty entry can only come from the store itself.
    QJsonArray list;
    for (const SavedScript &e : entries)
        list.append(e.toJson());
    storeRaw(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(fileSoonHolds(entries));

    SavedScripts second(path());
    QSignalSpy changes(&second, &SavedScripts::changed);
    second.loadSavedScripts();
    EXPECT_EQ(second.entries(), entries) << names(second.entries()).toStdString();
    EXPECT_EQ(changes.count(), 1);
}

// What the store holds under the key, and what a start makes of it. A value
// that is not a usable list leaves the list as it was, without a notification.
TEST_F(SavedScriptsTest, DamagedOrHandWrittenContentsKeepEveryGoodScript)
{
    struct Case
    {
        const char *what;
        QString stored;
        bool loads;
        Entries after;
    };
    const std::vector<Case> cases{
        {"not JSON", QStringLiteral("[{\"name\": \"A\", "), false, {}},
        {"JSON, not a list", QStringLiteral("{\"name\": \"A\", \"text\": \"a\"}"), false, {}},
        {"a string", QStringLiteral("\"A\""), false, {}},
        {"an empty list", QStringLiteral("[]"), true, {}},
        {"bad elements are skipped, not the end of the list",
         QStringLiteral(
             "[{\"name\":\"A\",\"text\":\"a\"}, 7, \"B\", null, [1], {\"name\":\"C\",\"text\":\"c\"}, true]"),
         true,
         {{"A", "a"}, {"C", "c"}}},
        {"missing and null members are empty",
         QStringLiteral("[{\"text\":\"t\"}, {\"name\":null,\"text\":null}, {}]"),
         true,
         {{"", "t"}, {"", ""}, {"", ""}}},
        {"other values become their text",
         QStringLiteral(
             "[{\"name\":5,\"text\":5.5}, {\"name\":true,\"text\":false}, {\"name\":[1,\"x\"],\"text\":{\"k\":1}}]"),
         true,
         {{"5", "5.5"}, {"true", "false"}, {"[1,\"x\"]", "{\"k\":1}"}}},
        {"extra members are dropped",
         QStringLiteral("[{\"name\":\"A\",\"text\":\"a\",\"when\":1}]"),
         true,
         {{"A", "a"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        storeRaw(c.stored);
        SavedScripts saved(path());
        QSignalSpy changes(&saved, &SavedScripts::changed);
        saved.loadSavedScripts();
        EXPECT_EQ(saved.entries(), c.after) << names(saved.entries()).toStdString();
        EXPECT_EQ(changes.count(), c.loads ? 1 : 0);
    }
}

// The stored list lost nothing to a bad element: the next save writes every
// good script back, with the new one after them.
TEST_F(SavedScriptsTest, ASaveAfterABadElementKeepsTheScriptsAfterIt)
{
    storeRaw(QStringLiteral("[{\"name\":\"A\",\"text\":\"a\"}, 42, {\"name\":\"B\",\"text\":\"b\"}]"));
    SavedScripts saved(path());
    saved.loadSavedScripts();
    saved.saveScript(QStringLiteral("C"), QStringLiteral("c"));
    EXPECT_TRUE(fileSoonHolds({{"A", "a"}, {"B", "b"}, {"C", "c"}}));
}

// A key holding another type, a missing key, and a store that cannot be
// opened: nothing loads, and saving and deleting still work in memory.
TEST_F(SavedScriptsTest, AStoreThatCannotServeIsPassedOverInSilence)
{
    blockingWait(PreferenceStore::open(path())->setInt(SavedScripts::kPreferenceKey, 3));
    SavedScripts wrongType(path());
    wrongType.saveScript(QStringLiteral("Kept"), QStringLiteral("k"));
    wrongType.loadSavedScripts();
    EXPECT_EQ(wrongType.entries(), (Entries{{"Kept", "k"}})) << "an unusable value leaves the list untouched";

    QTemporaryDir empty;
    SavedScripts missing(empty.filePath(QStringLiteral("prefs.json")));
    missing.loadSavedScripts();
    EXPECT_TRUE(missing.entries().isEmpty());

    // A folder that cannot be made: the store never opens.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString &unusable : {QString(), dir.filePath(QStringLiteral("file/inside/prefs.json"))}) {
        SavedScripts nowhere(unusable);
        nowhere.loadSavedScripts();
        nowhere.saveScript(QStringLiteral("One"), QStringLiteral("1"));
        nowhere.saveScript(QStringLiteral("Two"), QStringLiteral("2"));
        nowhere.deleteSavedScript(0);
        EXPECT_EQ(nowhere.entries(), (Entries{{"Two", "2"}}));
    }
    QCoreApplication::processEvents();
}

}  // namespace

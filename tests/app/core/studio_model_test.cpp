/*
 * Checks the studio's speaker cards, room codes and main model against real preference files in a
 * temporary folder. The fixture gives each test its own path, and the tests seed the store, load a
 * model, act on it, then read back the model, the store or the raw JSON. Saves run in the
 * background, so a test waits for one explicitly or runs the event loop until the file shows the
 * result. Change notifications are counted with a signal spy, which is created or cleared just
 * before the action being measured.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include "app/core/room_code.h"
#include "app/core/speaker_card.h"
#include "app/core/studio_model.h"
#include "app/core/studio_preference_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/util/monotonic_clock.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::studio {
namespace {

using prefs::PreferenceStore;
using testing::blockingWait;

TEST(SpeakerInitials, Table)
{
    // The initials come from the first and last words, so "ana maria lima" skips "maria" and gives
    // "AL", and a single word gives one letter. Surrounding blanks do not count and a tab
    // separates words like a space. With no word at all the result is "VL". Upper-casing can
    // lengthen the text: "ß" becomes "SS", and both letters stay.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("  ana  "), QStringLiteral("A")},
        {QStringLiteral("ana maria lima"), QStringLiteral("AL")},
        {QStringLiteral("Ana\tLima"), QStringLiteral("AL")},
        {QString(), QStringLiteral("VL")},
        {QStringLiteral("   "), QStringLiteral("VL")},
        {QStringLiteral("ßara"), QStringLiteral("SS")},
        {QStringLiteral("élodie ñúñez"), QStringLiteral("ÉÑ")},
        {QStringLiteral("𝒜da 🎙x"), QStringLiteral("𝒜🎙")},  // letters outside the BMP stay whole
    };
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(core::speakerInitials(name), initials) << name.toStdString();
}

TEST(SpeakerCard, CopyWithKeepsIdAndColourAndRecomputesInitials)
{
    const core::SpeakerCard card(QStringLiteral("speaker_3"), QStringLiteral("Ana Lima"), QStringLiteral("Editor"),
                                 QStringLiteral("ana@example.com"), true, false, 0xFF10B981);
    EXPECT_EQ(card.initials(), QStringLiteral("AL"));
    // A field left out of the braces keeps its value. The initials are not copied but worked out
    // from the new name, so "bo" gives "B" and not the old "AL".
    const core::SpeakerCard renamed = card.copyWith({.name = QStringLiteral("bo")});
    EXPECT_EQ(renamed.id(), card.id());
    EXPECT_EQ(renamed.color(), card.color());
    EXPECT_EQ(renamed.initials(), QStringLiteral("B"));
    EXPECT_EQ(renamed.title(), QStringLiteral("Editor"));
    EXPECT_EQ(renamed.contact(), QStringLiteral("ana@example.com"));
    EXPECT_TRUE(renamed.speaking());
    EXPECT_FALSE(renamed.showLowerThird());
    // An empty contact given explicitly clears the old one, which is different from leaving the
    // field out.
    const core::SpeakerCard flags = card.copyWith({.contact = QString(), .speaking = false, .showLowerThird = true});
    EXPECT_EQ(flags.name(), card.name());
    EXPECT_TRUE(flags.contact().isEmpty());
    EXPECT_FALSE(flags.speaking());
    EXPECT_TRUE(flags.showLowerThird());

    // With the last three arguments omitted, the card is not speaking, shows its lower third and
    // takes the default colour; its empty name gives the fallback initials.
    const core::SpeakerCard defaults(QStringLiteral("speaker_1"), QString(), QString(), QString());
    EXPECT_EQ(defaults.color(), core::kDefaultSpeakerColor);
    EXPECT_EQ(defaults.initials(), QStringLiteral("VL"));
    EXPECT_FALSE(defaults.speaking());
    EXPECT_TRUE(defaults.showLowerThird());
}

TEST(RoomCode, UsesTheAlphabetUniformly)
{
    const QString alphabet = QString::fromLatin1(core::kRoomCodeAlphabet);
    // Only letters that were drawn get an entry, so the size shows how many of the alphabet's
    // letters occurred.
    std::map<QChar, int> counts;
    constexpr int kCodes = 4000;
    std::set<QString> distinct;
    for (int i = 0; i < kCodes; ++i) {
        const QString code = core::generateRoomCode();
        ASSERT_EQ(code.size(), 6);
        distinct.insert(code);
        for (const QChar c : code) {
            ASSERT_TRUE(alphabet.contains(c)) << code.toStdString();
            ++counts[c];
        }
    }
    // This has to hold before the sum below means anything: a letter never drawn would have no
    // entry, and its large term would be left out of the chi-square.
    EXPECT_EQ(counts.size(), 32u);
    // 24,000 draws over 32 letters: 750 expected each; a chi-square above 70 (31
    // degrees of freedom) happens by chance about once in 10,000 runs.
    double chiSquare = 0;
    for (const auto &[c, n] : counts)
        chiSquare += (n - 750.0) * (n - 750.0) / 750.0;
    EXPECT_LT(chiSquare, 70.0);
    // Six letters out of 32 give about 1.07 billion codes, so even one repeat among 4,000 is
    // unlikely. The bound allows up to four.
    EXPECT_GT(distinct.size(), static_cast<std::size_t>(kCodes - 5));
}

class StudioModelTest : public ::testing::Test
{
protected:
    QString prefsPath() const { return m_dir.filePath(QStringLiteral("velmarine/preferences.json")); }

    // The tests count on handles to the same path seeing each other's writes at once:
    // startsASave() reads through its own handle what the model wrote through another.
    std::shared_ptr<PreferenceStore> store() const { return PreferenceStore::open(prefsPath()); }

    // Returns only when loading has ended, which includes storing a new room code if none was
    // usable. Saves started afterwards are no longer held back.
    std::unique_ptr<core::StudioModel> loadedModel() const
    {
        auto model = std::make_unique<core::StudioModel>(prefsPath());
        blockingWait(model->loadPreferences());
        return model;
    }

    // True when the action starts a save. A save's first write (pref_dark) is
    // made before the save first waits, so a sentinel of another type there is
    // overwritten at once by any save the action starts.
    bool startsASave(const std::function<void()> &action) const
    {
        auto s = store();
        s->setString(core::prefkeys::kDark, QStringLiteral("sentinel"));
        action();
        // The typed read fails once the key holds a boolean. When no save starts, the sentinel
        // stays in the store, so a test that needs the dark setting afterwards must write it
        // again.
        return !s->getString(core::prefkeys::kDark).ok();
    }

    // Runs the event loop until the preference file satisfies the predicate.
    bool fileReaches(const std::function<bool(const QJsonObject &)> &predicate) const
    {
        return testing::processEventsUntil([&] { return predicate(fileContents()); });
    }

    // Each preference is stored as an object with a "type" and a "value". A missing key or a value
    // that is not an integer gives -1. The 64-bit read matters for colours: 0xFF112233 does not
    // fit a signed 32-bit integer.
    static qint64 storedInt(const QJsonObject &file, const QString &key)
    {
        return file.value(key).toObject().value("value").toInteger(-1);
    }
    // A missing key gives an undefined value, which is neither a boolean nor equal to any string,
    // so a predicate built on it simply stays false until the key appears.
    static QJsonValue storedValue(const QJsonObject &file, const QString &key)
    {
        return file.value(key).toObject().value("value");
    }

    // Reads the disk afresh on each call, past the store's memory. A missing file or broken JSON
    // gives an empty object, so a check that a key is absent also passes when there is no file.
    QJsonObject fileContents() const
    {
        QFile file(prefsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Lets saves still under way finish before the folder goes: a write queued
    // last on the store completes after every earlier one.
    void TearDown() override
    {
        // With a folder in the file's place no store can be opened, so there is no queue to drain.
        if (QFileInfo(prefsPath()).isDir())
            return;
        blockingWait(store()->remove(QStringLiteral("test_barrier")));
    }

    // Deleted with its contents when the fixture is destroyed, which is after TearDown() has let
    // the last writes finish.
    QTemporaryDir m_dir;
};

TEST_F(StudioModelTest, DefaultsBeforeLoading)
{
    core::StudioModel model(prefsPath());
    // Only before loading do the code and its holder differ, by the hyphen. Once a code has been
    // loaded or set, both carry the same text, as the later tests check.
    EXPECT_EQ(model.roomCode(), QStringLiteral("VL3051"));
    EXPECT_EQ(model.roomCodeHolder().code, QStringLiteral("VL-3051"));
    EXPECT_TRUE(model.settings().darkMode());
    EXPECT_FALSE(model.settings().followDeviceTheme());
    EXPECT_TRUE(model.micOn());
    EXPECT_FALSE(model.cameraOn());
    EXPECT_EQ(model.settings().myName(), QStringLiteral("Velmarine Guest"));
    EXPECT_EQ(model.settings().myTitle(), QStringLiteral("Guest"));
    EXPECT_EQ(model.settings().recordingQuality(), 0);
    EXPECT_TRUE(model.settings().perPersonFiles());
    EXPECT_FALSE(model.settings().voiceCleanup());
    EXPECT_FALSE(model.settings().brandColor());
    EXPECT_EQ(model.liveCount(), 0);
    EXPECT_EQ(model.stage().mySlot(), 0);
    EXPECT_EQ(model.stage().aspectRatio(), core::StudioAspectRatio::landscape16x9);
    EXPECT_EQ(model.stage().panelCount(), 2);
    EXPECT_TRUE(model.showLowerThirds());
    EXPECT_FALSE(model.recordingClock().running());
    // The arguments are id, name, title, contact, speaking, lower third and colour. The own card
    // is the first one and the only one that starts as speaking.
    const QList<core::SpeakerCard> expected = {
        core::SpeakerCard("speaker_1", "You", "Host", "", true, true, 0xFF7CE8FF),
        core::SpeakerCard("speaker_2", "Guest 2", "Guest", "", false, true, 0xFFF59E0B),
    };
    EXPECT_EQ(model.stage().speakers(), expected);
}

TEST_F(StudioModelTest, FirstStartMakesAndStoresARoomCode)
{
    // No preference file exists yet, so loading has to generate the code and store it.
    auto model = loadedModel();
    EXPECT_EQ(model->roomCode().size(), 6);
    EXPECT_EQ(model->roomCodeHolder().code, model->roomCode());
    EXPECT_EQ(store()->getString(core::prefkeys::kRoomCode).value, model->roomCode());
    EXPECT_EQ(model->stage().speakers()[0].name(), QStringLiteral("You"));
    // Loading alone writes nothing but the code.
    EXPECT_EQ(fileContents().keys(), QStringList{core::prefkeys::kRoomCode});
}

TEST_F(StudioModelTest, StoredRoomCodeIsKeptOnlyWhenSixCharactersLong)
{
    // Length is the only test a stored code has to pass. Five and seven characters are replaced by
    // a generated code, while "ab-1!z" stays although it is lower case and has punctuation.
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("ABCDE"), false},
        {QStringLiteral("ab-1!z"), true},  // any six characters are used as they are
        {QStringLiteral("ABCDEFG"), false},
    };
    for (const auto &[stored, kept] : cases) {
        SCOPED_TRACE(stored.toStdString());
        // Starts each round without the previous round's file, so the code found afterwards
        // belongs to this case.
        QFile::remove(prefsPath());
        blockingWait(store()->setString(core::prefkeys::kRoomCode, stored));
        auto model = loadedModel();
        EXPECT_EQ(model->roomCode() == stored, kept);
        EXPECT_EQ(model->roomCode().size(), 6);
        EXPECT_EQ(model->roomCodeHolder().code, model->roomCode());
        // A replacement must also be written back, or the next start would find the bad code again
        // and make yet another one.
        EXPECT_EQ(store()->getString(core::prefkeys::kRoomCode).value, model->roomCode());
    }
}

TEST_F(StudioModelTest, LoadsStoredSettingsIntoTheModelAndTheOwnCard)
{
    {
        // The block lets go of this handle before the model opens the store for itself. Each value
        // differs from the model's default, so a key that was not loaded shows up below.
        auto s = store();
        blockingWait(s->setString(core::prefkeys::kRoomCode, QStringLiteral("QX7P2M")));
        blockingWait(s->setBool(core::prefkeys::kDark, false));
        blockingWait(s->setBool(core::prefkeys::kFollowSystem, true));
        blockingWait(s->setInt(core::prefkeys::kQuality, 7));  // kept as it is
        blockingWait(s->setBool(core::prefkeys::kVoice, true));
        blockingWait(s->setBool(core::prefkeys::kPerPerson, false));
        // As a number this is 4294901760, beyond a signed 32-bit integer, so a narrower type on
        // the way in or out would change the colour.
        blockingWait(s->setInt(core::prefkeys::kBrand, 0xFFFF0000LL));
        blockingWait(s->setString(core::prefkeys::kName, QStringLiteral("Ana Lima")));
        blockingWait(s->setString(core::prefkeys::kTitle, QStringLiteral("Editor")));
    }
    core::StudioModel model(prefsPath());
    QSignalSpy changed(&model, &core::StudioModel::changed);
    blockingWait(model.loadPreferences());
    // All the keys together cause one notification, not one each, so observers never see a
    // half-loaded model through this signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.roomCode(), QStringLiteral("QX7P2M"));
    EXPECT_FALSE(model.settings().darkMode());
    EXPECT_TRUE(model.settings().followDeviceTheme());
    EXPECT_EQ(model.settings().recordingQuality(), 7);
    EXPECT_TRUE(model.settings().voiceCleanup());
    EXPECT_FALSE(model.settings().perPersonFiles());
    ASSERT_TRUE(model.settings().brandColor());
    // The stored number is alpha, red, green, blue from the top byte down: 0xFF, 0xFF, 0x00, 0x00
    // is opaque red.
    EXPECT_EQ(QColor::fromRgba(*model.settings().brandColor()), QColor(255, 0, 0, 255));
    EXPECT_EQ(model.stage().speakers()[0].name(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(model.stage().speakers()[0].title(), QStringLiteral("Editor"));
    EXPECT_EQ(model.stage().speakers()[0].initials(), QStringLiteral("AL"));
    EXPECT_EQ(model.stage().speakers()[0].id(), QStringLiteral("speaker_1"));

    // Round trip: a save writes the colour back as the same 64-bit integer, and
    // no colour removes the key.
    QFile::remove(prefsPath());
    model.settings().setVoiceCleanup(false);
    EXPECT_TRUE(fileReaches([](const QJsonObject &f) { return f.contains(core::prefkeys::kTitle); }));
    EXPECT_EQ(storedInt(fileContents(), core::prefkeys::kBrand), 0xFFFF0000LL);
    model.settings().setBrandColor(std::nullopt);
    EXPECT_TRUE(fileReaches([](const QJsonObject &f) { return !f.contains(core::prefkeys::kBrand); }));
    // The file check alone would also accept an empty read, so the store itself is asked as well.
    EXPECT_FALSE(store()->contains(core::prefkeys::kBrand));
}

TEST_F(StudioModelTest, StoredDefaultNameLeavesTheOwnCardAlone)
{
    // A stored name equal to the default counts as no name chosen. The card then keeps "You" and
    // "Host", and the stored title reaches the settings but not the card.
    blockingWait(store()->setString(core::prefkeys::kName, QStringLiteral("Velmarine Guest")));
    blockingWait(store()->setString(core::prefkeys::kTitle, QStringLiteral("Editor")));
    auto model = loadedModel();
    EXPECT_EQ(model->settings().myTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(model->stage().speakers()[0].name(), QStringLiteral("You"));
    EXPECT_EQ(model->stage().speakers()[0].title(), QStringLiteral("Host"));
}

// A corrupt or wrong-typed key used to end loading, and the next save then wrote
// defaults over the keys after it: every key now loads on its own.
TEST_F(StudioModelTest, AWrongTypedKeyKeepsItsDefaultAndTheOthersStillLoad)
{
    {
        // The two broken keys sit between good ones, so loading has to carry on past each of them
        // to reach the quality, name and title.
        auto s = store();
        blockingWait(s->setString(core::prefkeys::kRoomCode, QStringLiteral("QX7P2M")));
        blockingWait(s->setString(core::prefkeys::kDark, QStringLiteral("yes")));  // wrong type
        blockingWait(s->setInt(core::prefkeys::kQuality, 3));
        blockingWait(s->setString(core::prefkeys::kBrand, QStringLiteral("red")));  // wrong type
        blockingWait(s->setString(core::prefkeys::kName, QStringLiteral("Ana Lima")));
        blockingWait(s->setString(core::prefkeys::kTitle, QStringLiteral("Editor")));
    }
    auto model = loadedModel();
    // Both broken keys fall back to their defaults: dark mode on and no brand colour.
    EXPECT_TRUE(model->settings().darkMode());
    EXPECT_FALSE(model->settings().brandColor());
    EXPECT_EQ(model->settings().recordingQuality(), 3);
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(model->settings().myTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(model->roomCode(), QStringLiteral("QX7P2M"));

    model->settings().toggleTheme();
    // The seeded value was a string, so a boolean here shows that the new save has reached the
    // file.
    ASSERT_TRUE(fileReaches([](const QJsonObject &f) { return storedValue(f, core::prefkeys::kDark).isBool(); }));
    // The save writes the model's values for every setting, so the name and title survive only
    // because they were loaded despite the broken keys.
    EXPECT_TRUE(fileReaches([](const QJsonObject &f) {
        return storedValue(f, core::prefkeys::kName) == QStringLiteral("Ana Lima")
            && storedValue(f, core::prefkeys::kTitle) == QStringLiteral("Editor");
    }));
    EXPECT_FALSE(store()->getBool(core::prefkeys::kDark).value);
}

TEST_F(StudioModelTest, AWrongTypedRoomCodeIsReplacedByANewOne)
{
    // The number has six digits, yet it is not a string, so it does not count as a stored code.
    // The replacement is written over it as a string, which the last check reads back.
    blockingWait(store()->setInt(core::prefkeys::kRoomCode, 305100));
    auto model = loadedModel();
    EXPECT_EQ(model->roomCode().size(), 6);
    // Rules out that the model simply kept its built-in code, which is six characters long as
    // well.
    EXPECT_NE(model->roomCode(), QStringLiteral("VL3051"));
    EXPECT_EQ(store()->getString(core::prefkeys::kRoomCode).value, model->roomCode());
}

TEST_F(StudioModelTest, AStoreThatCannotBeOpenedGivesAFreshCodeForThisRun)
{
    QDir().mkpath(prefsPath());  // a folder where the file should be
    // Nothing can be stored between the runs, so each one has to make its own code. A fixed
    // fallback would leave fewer than three entries in the set.
    std::set<QString> codes;
    for (int run = 0; run < 3; ++run) {
        auto model = loadedModel();
        EXPECT_EQ(model->roomCode().size(), 6);
        EXPECT_EQ(model->roomCodeHolder().code, model->roomCode());
        EXPECT_EQ(model->settings().myName(), QStringLiteral("Velmarine Guest"));
        codes.insert(model->roomCode());
        model->settings().toggleTheme();  // a save that cannot open the store is dropped quietly
        // Waiting on a save directly shows that its task still finishes when there is no store.
        blockingWait(model->settings().save());
    }
    EXPECT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes.count(QStringLiteral("VL3051")), 0u);
}

TEST_F(StudioModelTest, AFailedRoomCodeWriteStillSetsTheCodeForThisRun)
{
    ASSERT_TRUE(store());        // opens while the file is missing ...
    QDir().mkpath(prefsPath());  // ... but its place is then taken, so writes fail
    auto model = loadedModel();
    EXPECT_EQ(model->roomCode().size(), 6);
    // The built-in code would pass the length check too, so it is excluded by name: after a failed
    // write the generated code must still be in use.
    EXPECT_NE(model->roomCode(), QStringLiteral("VL3051"));
    EXPECT_EQ(model->roomCodeHolder().code, model->roomCode());
}

TEST_F(StudioModelTest, SaveWritesTheEightKeysInOrderAndStopsAtTheFirstFailure)
{
    auto model = loadedModel();
    model->settings().setRecordingQuality(2);
    model->settings().setVoiceCleanup(true);
    model->settings().updateProfile(QStringLiteral("Ana"), QStringLiteral("Host"));
    // Saves run one write at a time in start order, so one started last ends last.
    blockingWait(model->settings().save());
    const QJsonObject file = fileContents();
    // The brand colour is the one remaining key. No colour is set here, so its key has to be
    // absent, which is checked after the loop.
    const QStringList eight = {core::prefkeys::kDark,  core::prefkeys::kFollowSystem, core::prefkeys::kQuality,
                               core::prefkeys::kVoice, core::prefkeys::kPerPerson,    core::prefkeys::kName,
                               core::prefkeys::kTitle};
    for (const QString &key : eight)
        EXPECT_TRUE(file.contains(key)) << key.toStdString();
    EXPECT_FALSE(file.contains(core::prefkeys::kBrand));
    EXPECT_EQ(file.value(core::prefkeys::kQuality).toObject().value("type").toString(), QStringLiteral("int"));
    EXPECT_EQ(file.value(core::prefkeys::kName).toObject().value("value").toString(), QStringLiteral("Ana"));

    // The first write fails: the save ends there, so no later key is written.
    const auto s = store();  // keeps the store, and its memory, open
    // The file must go first, because a folder cannot be created where a file of the same name
    // stands.
    QFile::remove(prefsPath());
    QDir().mkpath(prefsPath());
    model->settings().updateProfile(QStringLiteral("Bo"), std::nullopt);
    blockingWait(model->settings().save());
    // The change stays in the model although it could not be saved.
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Bo"));
    EXPECT_TRUE(s->getBool(core::prefkeys::kDark).ok());
    // The name comes after the dark setting in the save order. Since the save ended at its first
    // write, the store's memory still has "Ana" and not "Bo".
    EXPECT_EQ(s->getString(core::prefkeys::kName).value, QStringLiteral("Ana"));
}

TEST_F(StudioModelTest, SaveWritesOneKeyAfterTheOtherInItsFixedOrder)
{
    auto model = loadedModel();
    // Without a colour the save would remove the brand key instead of writing it, and the sequence
    // below could never be complete.
    model->settings().setBrandColor(0xFF112233);
    // Also outlasts the save that setBrandColor() started. Otherwise that one could put keys back
    // after they are removed below.
    blockingWait(model->settings().save());
    const QStringList order = {core::prefkeys::kDark,  core::prefkeys::kFollowSystem, core::prefkeys::kQuality,
                               core::prefkeys::kVoice, core::prefkeys::kPerPerson,    core::prefkeys::kBrand,
                               core::prefkeys::kName,  core::prefkeys::kTitle};
    const auto s = store();
    // These removals are only queued; waiting for the one queued last waits for all of them.
    for (const QString &key : order)
        s->remove(key);
    blockingWait(s->remove(QStringLiteral("barrier")));

    // Each write starts (and shows in the store) only once the one before it is
    // done, so the keys come back one by one.
    bool done = false;
    // The pointers are parameters and not captures because the lambda is a temporary that is gone
    // after this statement. Parameters are copied into the coroutine's frame, while captures would
    // be left dangling when it resumes.
    auto save = [](core::StudioModel *m, bool *finished) -> QCoro::Task<> {
        co_await m->settings().save();
        *finished = true;
    }(model.get(), &done);
    QStringList seen;
    // Notes each key the first time it is present, so `seen` grows in the order in which the polls
    // find them.
    auto collect = [&] {
        for (const QString &key : order)
            if (s->contains(key) && !seen.contains(key))
                seen.append(key);
    };
    // Looks before the event loop has run, when only what the save did before its first wait can
    // be visible.
    collect();
    EXPECT_EQ(seen, QStringList{core::prefkeys::kDark});  // the first write starts at once
    ASSERT_TRUE(testing::processEventsUntil([&] {
        // Collecting comes before `done` is read, so the last key is still picked up in the round
        // that ends the wait.
        collect();
        return done;
    }));
    EXPECT_EQ(seen, order);
}

TEST_F(StudioModelTest, ASaveBeforeLoadingEndsWaitsForLoading)
{
    // Both values differ from the defaults, so a save that ran before loading would be caught
    // overwriting them.
    blockingWait(store()->setString(core::prefkeys::kName, QStringLiteral("Ana Lima")));
    blockingWait(store()->setBool(core::prefkeys::kDark, false));
    core::StudioModel model(prefsPath());
    EXPECT_FALSE(startsASave([&] { model.settings().setVoiceCleanup(true); }));  // held back until loading ends
    // startsASave() left its sentinel string in this key. Loading would reject it as wrongly typed
    // and keep dark mode on, so the real value is put back first.
    blockingWait(store()->setBool(core::prefkeys::kDark, false));
    // A save that had not waited would have stored the default "Velmarine Guest" here.
    EXPECT_EQ(store()->getString(core::prefkeys::kName).value, QStringLiteral("Ana Lima"));
    blockingWait(model.loadPreferences());
    EXPECT_EQ(model.settings().myName(), QStringLiteral("Ana Lima"));
    EXPECT_FALSE(model.settings().darkMode());
    // The held-back save ran after loading, with the loaded values and the change.
    const auto s = store();
    EXPECT_TRUE(s->getBool(core::prefkeys::kVoice).value);
    EXPECT_EQ(s->getString(core::prefkeys::kName).value, QStringLiteral("Ana Lima"));
    // False is the loaded value. The model's own default is true, so a save built from unloaded
    // settings would fail this check.
    EXPECT_FALSE(s->getBool(core::prefkeys::kDark).value);
}

TEST_F(StudioModelTest, SettersNotifyAndSaveAsTheyShould)
{
    auto model = loadedModel();
    QSignalSpy changed(model.get(), &core::StudioModel::changed);

    // One row of the table: the action, how many change notifications it must cause, and whether
    // it must start a save. The two are independent: a blank name saves without notifying, and the
    // microphone switch notifies without saving.
    struct Case
    {
        const char *name;
        std::function<void(core::StudioModel &)> act;
        int notifications;
        bool saves;
    };
    // The rows share one model and run in order, so each starts from what the earlier ones left.
    // The live count is set to 0 while it still is 0, and the account name is adopted while the
    // name is still the default, because the blank profile name before it was ignored.
    const std::vector<Case> cases = {
        {"toggleTheme", [](core::StudioModel &m) { m.settings().toggleTheme(); }, 1, true},
        {"setFollowDeviceTheme",
         [](core::StudioModel &m) { m.settings().setFollowDeviceTheme(false, desktop::PlatformBrightness::dark); }, 1,
         true},
        {"setVoiceCleanup", [](core::StudioModel &m) { m.settings().setVoiceCleanup(false); }, 1, true},
        {"setRecordingQuality", [](core::StudioModel &m) { m.settings().setRecordingQuality(9); }, 1, true},
        // A blank name changes nothing, so nothing notifies; the save still runs.
        {"updateProfile blank",
         [](core::StudioModel &m) { m.settings().updateProfile(QStringLiteral("  "), std::nullopt); }, 0, true},
        {"updateProfile new title",
         [](core::StudioModel &m) { m.settings().updateProfile(std::nullopt, QStringLiteral("Host")); }, 1, true},
        {"setBrandColor", [](core::StudioModel &m) { m.settings().setBrandColor(0xFF112233); }, 1, true},
        {"toggleMicrophone", [](core::StudioModel &m) { m.toggleMicrophone(); }, 1, false},
        {"setLiveCount 0 again", [](core::StudioModel &m) { m.setLiveCount(0); }, 0, false},
        {"setLiveCount 3", [](core::StudioModel &m) { m.setLiveCount(3); }, 1, false},
        {"ensurePanelCount 1", [](core::StudioModel &m) { m.stage().ensurePanelCount(1); }, 0, false},
        {"resetSpeakerCard", [](core::StudioModel &m) { m.stage().resetSpeakerCard(1); }, 0, false},
        {"adoptAccountName", [](core::StudioModel &m) { m.settings().adoptAccountName(QStringLiteral("Ana")); }, 0,
         false},
        {"setRoomCode", [](core::StudioModel &m) { m.setRoomCode(QStringLiteral(" ab12cd ")); }, 1, false},
        {"setAspectRatio",
         [](core::StudioModel &m) { m.stage().setAspectRatio(core::StudioAspectRatio::vertical9x16); }, 1, false},
        {"setCameraOn", [](core::StudioModel &m) { m.setCameraOn(true); }, 1, false},
        {"applyDeviceBrightness",
         [](core::StudioModel &m) { m.settings().applyDeviceBrightness(desktop::PlatformBrightness::light); }, 0,
         false},
    };
    for (const auto &c : cases) {
        changed.clear();
        // A save still running from an earlier row has already made its dark-mode write, so it
        // cannot overwrite this row's sentinel.
        EXPECT_EQ(startsASave([&] { c.act(*model); }), c.saves) << c.name;
        EXPECT_EQ(changed.count(), c.notifications) << c.name;
    }
    // The first row switched dark mode off. The two rows that pass a device brightness leave it
    // alone, since the model is not following the device.
    EXPECT_FALSE(model->settings().darkMode());
    EXPECT_EQ(model->settings().recordingQuality(), 9);  // stored without change
    EXPECT_FALSE(model->micOn());
    EXPECT_EQ(model->liveCount(), 3);
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Ana"));
    // The code is trimmed and upper-cased: " ab12cd " becomes "AB12CD".
    EXPECT_EQ(model->roomCode(), QStringLiteral("AB12CD"));
    EXPECT_EQ(model->roomCodeHolder().code, QStringLiteral("AB12CD"));
    // setRoomCode() changes the running model only; the store keeps the code made when it was
    // loaded.
    EXPECT_NE(store()->getString(core::prefkeys::kRoomCode).value, QStringLiteral("AB12CD"));
}

TEST_F(StudioModelTest, ThemeFollowingRules)
{
    auto model = loadedModel();
    QSignalSpy changed(model.get(), &core::StudioModel::changed);
    model->settings().applyDeviceBrightness(desktop::PlatformBrightness::light);  // not following: nothing
    EXPECT_TRUE(model->settings().darkMode());
    EXPECT_EQ(changed.count(), 0);

    // Starting to follow applies the given brightness at once: light turns dark mode off without
    // waiting for the next device change.
    model->settings().setFollowDeviceTheme(true, desktop::PlatformBrightness::light);
    EXPECT_TRUE(model->settings().followDeviceTheme());
    EXPECT_FALSE(model->settings().darkMode());
    model->settings().applyDeviceBrightness(desktop::PlatformBrightness::light);  // no change: no notification
    // The one notification is from setFollowDeviceTheme(); applying the same brightness again
    // added none.
    EXPECT_EQ(changed.count(), 1);
    // A change that comes from the device notifies but is not saved, unlike one the user makes.
    EXPECT_FALSE(startsASave([&] { model->settings().applyDeviceBrightness(desktop::PlatformBrightness::dark); }));
    EXPECT_TRUE(model->settings().darkMode());
    EXPECT_EQ(changed.count(), 2);

    // Choosing a theme by hand ends the following. The device had just made it dark, so the toggle
    // gives light.
    model->settings().toggleTheme();
    EXPECT_FALSE(model->settings().followDeviceTheme());
    EXPECT_FALSE(model->settings().darkMode());
}

TEST_F(StudioModelTest, UpdateProfileTrimsAndSkipsBlanks)
{
    auto model = loadedModel();
    // The two fields are judged separately: the blank name is skipped while the title beside it is
    // trimmed and taken.
    model->settings().updateProfile(QStringLiteral("  "), QStringLiteral(" Editor "));
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Velmarine Guest"));
    EXPECT_EQ(model->settings().myTitle(), QStringLiteral("Editor"));
    // A field passed as nullopt is left as it is, so the title from the call before remains.
    model->settings().updateProfile(QStringLiteral(" Ana Lima "), std::nullopt);
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(model->settings().myTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(model->stage().speakers()[0].name(), QStringLiteral("You"));  // cards untouched
    EXPECT_TRUE(fileReaches([](const QJsonObject &f) {
        return storedValue(f, core::prefkeys::kName) == QStringLiteral("Ana Lima")
            && storedValue(f, core::prefkeys::kTitle) == QStringLiteral("Editor");
    }));
}

TEST_F(StudioModelTest, PanelOperations)
{
    core::StudioModel model(prefsPath());
    QSignalSpy changed(&model, &core::StudioModel::changed);

    // Only panels 3 and 4 need new cards, since the model starts with two. Both are added under a
    // single notification.
    model.stage().ensurePanelCount(9);  // acts as 4
    EXPECT_EQ(model.stage().panelCount(), 4);
    ASSERT_EQ(model.stage().speakers().size(), 4);
    EXPECT_EQ(model.stage().speakers()[2],
              core::SpeakerCard("speaker_3", "Guest 3", "Guest", "", false, true, 0xFF10B981));
    EXPECT_EQ(model.stage().speakers()[3],
              core::SpeakerCard("speaker_4", "Guest 4", "Guest", "", false, true, 0xFFEC4899));
    EXPECT_EQ(changed.count(), 1);

    model.stage().setPanelCount(0);  // clamped to 1; the list never shrinks
    EXPECT_EQ(model.stage().panelCount(), 1);
    EXPECT_EQ(model.stage().speakers().size(), 4);
    EXPECT_EQ(changed.count(), 2);
    // Four cards are still in the list after the count went down to 1, so raising it to 3 shows
    // the old third card again and makes no new one.
    model.stage().ensurePanelCount(3);  // raises the count, the cards are already there
    EXPECT_EQ(model.stage().panelCount(), 3);
    EXPECT_EQ(model.stage().speakers()[2].name(), QStringLiteral("Guest 3"));

    core::StudioModel chooser(prefsPath());
    // Starts below the two default cards, to show that choosing 4 adds only the two that are
    // missing.
    chooser.stage().setPanelCount(1);
    EXPECT_EQ(chooser.stage().speakers().size(), 2);
    // Unlike ensurePanelCount(), which makes plain "Guest 3" and "Guest 4" cards, choosing a count
    // fills the new panels with sample people. The colours for the panels are the same either way.
    EXPECT_TRUE(chooser.stage().choosePanelCount(4));
    ASSERT_EQ(chooser.stage().speakers().size(), 4);
    EXPECT_EQ(chooser.stage().speakers()[2].name(), QStringLiteral("Robin Sample"));
    EXPECT_EQ(chooser.stage().speakers()[2].title(), QStringLiteral("Product Strategist"));
    EXPECT_EQ(chooser.stage().speakers()[2].color(), 0xFF10B981u);
    EXPECT_TRUE(chooser.stage().speakers()[2].contact().contains('@'));
    EXPECT_EQ(chooser.stage().speakers()[3].name(), QStringLiteral("Dana Example"));
    EXPECT_EQ(chooser.stage().speakers()[3].color(), 0xFFEC4899u);
    EXPECT_FALSE(chooser.stage().speakers()[3].contact().isEmpty());
    // The id follows from the panel's position, whichever way the card was made.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chooser.stage().speakers()[i].id(), core::SpeakerCard::idForPanel(i));

    // Reset keeps contact and flags, restores the default name and title, silently.
    chooser.stage().setSpeaker(2, chooser.stage().speakers()[2].copyWith({.speaking = true, .showLowerThird = false}));
    // Created after the setup, so that only notifications from the resets below are counted.
    QSignalSpy chooserChanged(&chooser, &core::StudioModel::changed);
    chooser.stage().resetSpeakerCard(2);
    const core::SpeakerCard &reset = chooser.stage().speakers()[2];
    EXPECT_EQ(reset.name(), QStringLiteral("Guest 3"));
    EXPECT_EQ(reset.title(), QStringLiteral("Guest"));
    EXPECT_EQ(reset.contact(), QStringLiteral("robin.sample@example.com"));
    EXPECT_TRUE(reset.speaking());
    EXPECT_FALSE(reset.showLowerThird());
    // Indexes past the end and below zero must be ignored, so the whole list is compared with this
    // copy.
    const QList<core::SpeakerCard> before = chooser.stage().speakers();
    chooser.stage().resetSpeakerCard(5);
    chooser.stage().resetSpeakerCard(-1);
    EXPECT_EQ(chooser.stage().speakers(), before);
    EXPECT_EQ(chooserChanged.count(), 0);
}

// The own card's contact would go to the edge service and every peer with the
// next call: a card that becomes the own one drops an invited guest's contact,
// and keeps everything else; the card it leaves keeps its own.
TEST_F(StudioModelTest, TheOwnCardNeverKeepsAContact)
{
    core::StudioModel model(prefsPath());
    core::StageLayout &stage = model.stage();
    stage.choosePanelCount(4);  // panels 3 and 4 carry sample contacts
    // The default second card has no contact, so it gets one here to show that cards which are not
    // the own one keep theirs.
    stage.setSpeaker(1, stage.speakers()[1].copyWith({.contact = QStringLiteral("guest@example.com")}));
    QSignalSpy changed(&model, &core::StudioModel::changed);

    // Taken by value, so it still has the contact after the card in the list has lost it.
    const core::SpeakerCard third = stage.speakers()[2];
    stage.setMySlot(2);
    EXPECT_EQ(stage.mySlot(), 2);
    // Slots count from 0, so slot 2 is the third panel. Comparing the whole card shows that
    // nothing but the contact changed.
    EXPECT_EQ(stage.speakers()[2], third.copyWith({.contact = QString()}));
    EXPECT_EQ(stage.speakers()[1].contact(), QStringLiteral("guest@example.com"));
    EXPECT_EQ(stage.speakers()[3].contact(), QStringLiteral("+1 555 0100"));

    stage.setMySlot(7);  // clamped to the last panel
    EXPECT_EQ(stage.mySlot(), 3);
    EXPECT_TRUE(stage.speakers()[3].contact().isEmpty());
    EXPECT_EQ(stage.speakers()[3].name(), QStringLiteral("Dana Example"));
    EXPECT_EQ(changed.count(), 0);  // its callers notify

    // A panel whose card is not made yet gets one without a contact later.
    core::StudioModel fresh(prefsPath());
    // Only two cards exist at this point, so the slot must be accepted and remembered without a
    // card to clear.
    fresh.stage().setMySlot(3);
    fresh.stage().ensurePanelCount(4);
    EXPECT_TRUE(fresh.stage().speakers()[3].contact().isEmpty());
}

TEST_F(StudioModelTest, RecordingClockCountsWholeSecondsAndKeepsItsValueWhenStopped)
{
    using namespace std::chrono_literals;
    core::StudioModel model(prefsPath());
    // Time moves only when the test advances this clock, so the seconds counted do not depend on
    // how fast the test runs. The recording clock gets it before it is started.
    auto clock = std::make_shared<util::FakeClock>();
    model.recordingClock().setTimerClock(clock);
    QSignalSpy changed(&model, &core::StudioModel::changed);

    model.recordingClock().start();
    EXPECT_TRUE(model.recordingClock().running());
    EXPECT_EQ(model.recordingClock().elapsed(), 0ms);
    EXPECT_EQ(changed.count(), 1);

    // Moves the fake clock one second, then runs the event loop for up to two real seconds until a
    // notification arrives. The spy must be cleared before each call, or an earlier notification
    // would end the wait at once.
    const auto tick = [&] {
        clock->advance(1s);
        return testing::processEventsUntil([&] { return !changed.isEmpty(); }, 2s);
    };
    changed.clear();
    ASSERT_TRUE(tick());
    changed.clear();
    ASSERT_TRUE(tick());
    EXPECT_EQ(model.recordingClock().elapsed(), 2s);

    // A second start while running changes nothing.
    changed.clear();
    model.recordingClock().start();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.recordingClock().elapsed(), 2s);

    model.recordingClock().stop();
    EXPECT_FALSE(model.recordingClock().running());
    EXPECT_EQ(changed.count(), 1);
    // Gives a timer that was still alive the chance to fire: had stop() left it running, the
    // elapsed time would move past two seconds here.
    clock->advance(3s);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.recordingClock().elapsed(), 2s);

    // The next recording counts from zero again.
    model.recordingClock().start();
    // The reset happens on start and not on stop, which is why the two seconds could still be read
    // after stopping.
    EXPECT_EQ(model.recordingClock().elapsed(), 0ms);
    model.recordingClock().stop();
}

}  // namespace
}  // namespace velmarine::studio

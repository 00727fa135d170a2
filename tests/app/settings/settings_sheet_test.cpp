// The settings sheet driven offscreen over a real model and its preference
// file: per-keystroke profile edits, the chips and switches, the rows that
// leave the sheet, and the account block with a fake account service.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/studio_model.h"
#include "app/core/studio_preference_keys.h"
#include "app/settings/account_deletion_dialog.h"
#include "app/settings/quality_chips.h"
#include "app/settings/settings_row.h"
#include "app/settings/settings_sheet.h"
#include "app/settings/settings_switch_row.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "platform/prefs/preference_store.h"
#include "tests/app/settings/fake_account.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::settings;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

namespace {

// The tests drive the sheet's widgets and then look in three places: the editor or row, the model,
// and the preference file that the model saves to.
class SettingsSheetFixture : public ::testing::Test
{
protected:
    // Loading is finished before a sheet opens, so no late load can replace values that a test has
    // set.
    void SetUp() override
    {
        model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        blockingWait(model->loadPreferences());
    }

    // Opens a fresh sheet and points both members at it; widgets fetched from an earlier body must
    // not be used afterwards. The services are taken by value, so a test can pass the same set to
    // several sheets.
    SettingsSheet *open(SettingsSheetServices services = {})
    {
        sheet = openSettingsSheet(fixture.content, *model, std::move(services));
        body = qobject_cast<SettingsSheet *>(sheet->body());
        return body;
    }

    // Opens the path the model was given, so a test can see what was saved and can also plant a
    // value behind the model's back.
    std::shared_ptr<prefs::PreferenceStore> store() const
    {
        return prefs::PreferenceStore::open(dir.filePath(QStringLiteral("prefs.json")));
    }
    // The store once every save started so far has landed.
    template<typename Read>
    bool storedSoon(Read read)
    {
        // Saves are started without being waited for, so the condition is tried again while events
        // run, and the result is false if it does not come true in time.
        return processEventsUntil([&] { return read(*store()); });
    }

    // Both pointers lead to the one fake, whose public fields a test sets before opening the sheet
    // and reads after acting on it.
    SettingsSheetServices withAccount()
    {
        SettingsSheetServices services;
        services.account = SettingsSheetServices::Account{&account, &account};
        return services;
    }

    // Declared before the model so that it is destroyed after it, and the folder outlives the
    // object that writes into it.
    QTemporaryDir dir;
    studio::testing::OverlayFixture fixture;
    std::unique_ptr<core::StudioModel> model;
    velmarine::testing::FakeAccount account;
    // Turns null by itself when the sheet is deleted, which is why the recorder below tests it
    // before asking whether the sheet is open.
    QPointer<ui::BottomSheet> sheet;
    SettingsSheet *body = nullptr;
};

TEST_F(SettingsSheetFixture, EveryKeystrokeSavesAndTheCursorStays)
{
    // Gives the editors known starting text; the sheet takes it from the model when it opens.
    model->settings().updateProfile(QStringLiteral("Mara"), QStringLiteral("Host"));
    open();
    QLineEdit *name = body->nameEditor();
    EXPECT_EQ(name->text(), QStringLiteral("Mara"));
    EXPECT_EQ(body->titleEditor()->text(), QStringLiteral("Host"));

    name->setFocus();
    // With everything selected, the first letter replaces "Mara", so the text and the cursor both
    // start from nothing.
    name->selectAll();
    const QString typed = QStringLiteral("Jo Ann");
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(name, typed[i].toLatin1());
        // The model has the whole text after every letter (trimmed: "Jo " saves "Jo").
        EXPECT_EQ(model->settings().myName(), typed.left(i + 1).trimmed());
        // After the third key the editor holds "Jo " while the model holds "Jo". Writing the
        // model's text back would drop the space and leave the cursor at 2 instead of 3.
        EXPECT_EQ(name->cursorPosition(), i + 1);
    }
    EXPECT_TRUE(storedSoon([](prefs::PreferenceStore &s) {
        return s.getString(core::prefkeys::kName).value == QStringLiteral("Jo Ann");
    }));

    // An edit in the middle survives the refresh its notification causes.
    name->setCursorPosition(2);
    // An "e" typed at position 2 of "Jo Ann" gives "Joe Ann" with the cursor at 3. A refresh
    // through setText() would throw the cursor to the end, at 7.
    QTest::keyClick(name, 'e');
    EXPECT_EQ(name->text(), QStringLiteral("Joe Ann"));
    EXPECT_EQ(name->cursorPosition(), 3);
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Joe Ann"));
    // A change of the model from elsewhere does not overwrite the editor.
    model->stage().choosePanelCount(3);
    // The panel count has nothing to do with the profile, but its change notifies the same model
    // and so refreshes the open sheet.
    EXPECT_EQ(name->text(), QStringLiteral("Joe Ann"));
    EXPECT_EQ(name->cursorPosition(), 3);

    // Cleared or blank: the field shows it, the model keeps the last real name.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), QString());
    // An empty name is not passed on, so the editor and the model differ here on purpose.
    EXPECT_EQ(model->settings().myName(), QStringLiteral("Joe Ann"));
    QTest::keyClicks(body->titleEditor(), QString());
    body->titleEditor()->selectAll();
    QTest::keyClicks(body->titleEditor(), QStringLiteral("   "));
    // Three blanks trim to nothing, which counts as cleared, so the earlier title stays.
    EXPECT_EQ(model->settings().myTitle(), QStringLiteral("Host"));
    QTest::keyClicks(body->titleEditor(), QStringLiteral("Guest DJ"));
    // The editor now holds the three blanks followed by "Guest DJ"; the model gets the trimmed
    // text.
    EXPECT_EQ(model->settings().myTitle(), QStringLiteral("Guest DJ"));
}

TEST_F(SettingsSheetFixture, ChipsAndSwitchesWriteAtOnce)
{
    open();
    QualityChips *chips = body->qualityChips();
    ASSERT_EQ(chips->chips().size(), 5);
    QStringList labels;
    for (QAbstractButton *chip : chips->chips())
        labels << chip->text();
    // The order matters as well as the words, because a chip's position is the number that is
    // saved: "HD 720p" is at index 3 and is stored as 3.
    EXPECT_EQ(labels, (QStringList{"Auto", "360p", "540p", "HD 720p", "Full HD 1080p"}));
    // A new preference file holds no quality, so the first chip, "Auto", is selected.
    EXPECT_EQ(chips->selected(), 0);

    chips->chips()[3]->click();
    EXPECT_EQ(model->settings().recordingQuality(), 3);
    EXPECT_EQ(chips->selected(), 3);
    EXPECT_TRUE(storedSoon([](prefs::PreferenceStore &s) { return s.getInt(core::prefkeys::kQuality).value == 3; }));
    // Tapping the chip that is already selected still saves.
    blockingWait(store()->setInt(core::prefkeys::kQuality, 1));
    // The file now says 1 while the model still says 3. Only a write caused by this click can
    // bring the 3 back; skipping the save because the value is unchanged would leave the 1.
    chips->chips()[3]->click();
    EXPECT_TRUE(storedSoon([](prefs::PreferenceStore &s) { return s.getInt(core::prefkeys::kQuality).value == 3; }));

    EXPECT_FALSE(body->voiceRow()->isOn());
    body->voiceRow()->click();
    EXPECT_TRUE(model->settings().voiceCleanup());
    // The switch shows what the model holds after the click, and the change made directly on the
    // model below has to reach it the same way.
    EXPECT_TRUE(body->voiceRow()->isOn());
    // The model's value shows, whoever changed it.
    model->settings().setVoiceCleanup(false);
    EXPECT_FALSE(body->voiceRow()->isOn());
}

TEST_F(SettingsSheetFixture, MatchDeviceThemeTakesTheDesktopBrightnessAtOnce)
{
    SettingsSheetServices services;
    desktop::PlatformBrightness desktopNow = desktop::PlatformBrightness::light;
    // Captured by reference, so the desktop can change under an open sheet without opening another
    // one.
    services.platformBrightness = [&desktopNow] { return desktopNow; };
    // The dark start is what gives the later check its meaning: only taking over the light desktop
    // can turn it off.
    ASSERT_TRUE(model->settings().darkMode());
    open(services);
    body->themeRow()->click();
    EXPECT_TRUE(model->settings().followDeviceTheme());
    EXPECT_FALSE(model->settings().darkMode());
    EXPECT_TRUE(body->themeRow()->isOn());
    // Off leaves the theme as it is.
    desktopNow = desktop::PlatformBrightness::dark;
    body->themeRow()->click();
    EXPECT_FALSE(model->settings().followDeviceTheme());
    // The desktop is dark by now, so reading its brightness once more while switching off would
    // have made this true.
    EXPECT_FALSE(model->settings().darkMode());
}

TEST_F(SettingsSheetFixture, WithoutTheCloudTheSheetEndsWithTheTerms)
{
    open();
    // There is no "Account" section; the row titles that follow show the order from the profile
    // down to the terms.
    EXPECT_EQ(body->sectionTitles(), (QStringList{"Profile", "Recording quality"}));
    EXPECT_EQ(body->rowTitles(),
              (QStringList{"Your name", "Title / role", "Voice clean-up", "Invite via email / phone",
                           "Match device theme", "News & updates", "Report a bug", "Privacy Policy", "Terms of Use"}));
    EXPECT_FALSE(body->accountRow());
    // A block needs the service: a stale (gone) one gives none either.
    SettingsSheetServices gone;
    // Only the first of the two pointers is null, which is enough to leave the block out.
    gone.account = SettingsSheetServices::Account{nullptr, &account};
    sheet->close();
    open(gone);
    EXPECT_FALSE(body->accountRow());
}

// Each row of the table sets the fake first and then opens a new sheet, so the block is built from
// that state.
TEST_F(SettingsSheetFixture, AccountBlockNamesWhoIsSignedIn)
{
    struct Case
    {
        const char *name;
        bool guest;
        std::optional<QString> email;
        QString title;
        QString subtitle;
        QString action;
    };
    // Being a guest wins over any address that is still stored. For a real account, a missing
    // address and an empty one both fall back to "Signed in" as the title.
    const Case cases[] = {
        {"guest", true, std::nullopt, "Guest session", "", "Sign in / create account"},
        {"guest with a stale address", true, QStringLiteral("old@x.org"), "Guest session", "",
         "Sign in / create account"},
        {"e-mail account", false, QStringLiteral("ana@example.org"), "ana@example.org", "Signed in", "Sign out"},
        {"account without an address", false, std::nullopt, "Signed in", "Signed in", "Sign out"},
        {"empty address", false, QString(), "Signed in", "Signed in", "Sign out"},
    };
    for (const Case &c : cases) {
        account.guest = c.guest;
        account.address = c.email;
        open(withAccount());
        // The streamed name tells which row of the table failed; the assertion also guards the row
        // pointer used below.
        ASSERT_TRUE(body->accountRow()) << c.name;
        EXPECT_EQ(body->sectionTitles().back(), QStringLiteral("Account")) << c.name;
        EXPECT_EQ(body->accountRow()->title(), c.title) << c.name;
        EXPECT_EQ(body->accountRow()->subtitle(), c.subtitle) << c.name;
        EXPECT_EQ(body->signOutRow()->title(), c.action) << c.name;
        EXPECT_EQ(body->deleteRow()->title(), QStringLiteral("Delete account"));
        EXPECT_EQ(body->deleteRow()->subtitle(), QStringLiteral("Permanently removes your account and data"));
        sheet->close();
    }
    // The block follows the account's own notifications.
    account.guest = true;
    open(withAccount());
    account.guest = false;
    account.address = QStringLiteral("new@example.org");
    // Changing the fake's fields notifies nobody, so the signal is needed. The user it carries has
    // no address, which means the new title has to come from asking email() again.
    emit account.userChanged(core::AuthUser{QStringLiteral("u1"), false, {}});
    EXPECT_EQ(body->accountRow()->title(), QStringLiteral("new@example.org"));
}

TEST_F(SettingsSheetFixture, RowsThatLeaveTheSheetCloseItFirst)
{
    // The defaults are the wrong answers, a null context and an open sheet, so a callback that
    // never runs fails the checks.
    struct Seen
    {
        QWidget *context = nullptr;
        bool sheetOpen = true;
    };
    Seen invite, news, bug;
    int privacy = 0, terms = 0;
    SettingsSheetServices services = withAccount();
    // Builds a callback that notes the sheet's state at the moment it is called. Looking
    // afterwards could not tell whether the sheet closed before or after the call.
    const auto recorder = [this](Seen &seen) {
        return [this, &seen](QWidget *context) {
            seen.context = context;
            seen.sheetOpen = sheet && sheet->isOpen();
        };
    };
    services.openInvite = recorder(invite);
    services.openNews = recorder(news);
    services.reportBug = recorder(bug);
    services.openPrivacyPolicy = [&] { ++privacy; };
    services.openTermsOfUse = [&] { ++terms; };

    open(services);
    body->inviteRow()->click();
    // The content widget outlives the closing sheet, so whatever opens next can be attached to it;
    // the sheet's body could not serve for that.
    EXPECT_EQ(invite.context, fixture.content);
    EXPECT_FALSE(invite.sheetOpen);

    // The invite row closed the previous sheet, so the next row needs a new one.
    open(services);
    body->newsRow()->click();
    EXPECT_EQ(news.context, fixture.content);
    EXPECT_FALSE(news.sheetOpen);

    // These stay over the sheet.
    open(services);
    body->bugRow()->click();
    // Here the sheet stays open, so its own body is the context.
    EXPECT_EQ(bug.context, body);
    EXPECT_TRUE(bug.sheetOpen);
    body->privacyRow()->click();
    body->termsRow()->click();
    EXPECT_EQ(privacy, 1);
    EXPECT_EQ(terms, 1);
    EXPECT_TRUE(sheet->isOpen());

    body->signOutRow()->click();
    EXPECT_FALSE(sheet->isOpen());
    // The sheet closes within the click, while the sign-out is waited for through the event loop.
    EXPECT_TRUE(processEventsUntil([&] { return account.signOuts == 1; }));
}

TEST_F(SettingsSheetFixture, NewsDotFollowsTheFeedAtTheNextModelChange)
{
    bool unread = true;
    SettingsSheetServices services;
    // A plain question with no signal behind it, so the sheet has to choose when to ask.
    services.hasUnreadNews = [&unread] { return unread; };
    open(services);
    EXPECT_TRUE(body->newsRow()->showsDot());
    unread = false;
    // The answer has changed but nothing has told the sheet, so the old dot remains until the
    // model notifies.
    EXPECT_TRUE(body->newsRow()->showsDot());
    model->settings().setVoiceCleanup(true);
    EXPECT_FALSE(body->newsRow()->showsDot());
}

TEST_F(SettingsSheetFixture, DeleteAccountAsksForThePasswordOfARealAccount)
{
    // The fake is no guest unless told so; together with the address this is an ordinary account.
    account.address = QStringLiteral("ana@example.org");
    open(withAccount());
    body->deleteRow()->click();
    EXPECT_FALSE(sheet->isOpen());
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete your account?"));
    auto *form = qobject_cast<AccountDeletionDialog *>(dialog->content());
    ASSERT_TRUE(form && form->passwordField());
    EXPECT_EQ(form->passwordField()->echoMode(), QLineEdit::Password);

    // The fake copies nextDeletion when a deletion begins, so each outcome has to be set before
    // the click that uses it.
    account.nextDeletion = {core::AccountDeletion::Outcome::recentLoginRequired, {}};
    dialog->action(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return !form->errorLabel()->isHidden(); }));
    EXPECT_EQ(form->errorLabel()->text(), QStringLiteral("Enter your password to confirm."));
    // An optional that holds an empty string differs from no password at all, which is what a
    // guest's deletion passes.
    EXPECT_EQ(account.passwords.back(), std::optional<QString>(QString()));  // the empty field, as typed

    account.nextDeletion = {core::AccountDeletion::Outcome::failed, QStringLiteral("<b>Wrong password.</b>")};
    // The blanks around the word have to reach the service untouched; unlike the profile name, a
    // password is not trimmed.
    form->passwordField()->setText(QStringLiteral(" secret "));
    dialog->action(QStringLiteral("Delete"))->click();
    // The label is already visible from the first failure, so the wait has to look for the new
    // text.
    ASSERT_TRUE(
        processEventsUntil([&] { return form->errorLabel()->text() == QStringLiteral("<b>Wrong password.</b>"); }));
    // The service's message is shown letter for letter; with automatic text detection the tags
    // would turn into bold type.
    EXPECT_EQ(form->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(account.passwords.back(), std::optional<QString>(QStringLiteral(" secret ")));
    EXPECT_TRUE(dialog->isOpen());

    account.nextDeletion = {core::AccountDeletion::Outcome::deleted, {}};
    dialog->action(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return fixture.host->snackBars().current().has_value(); }));
    EXPECT_EQ(fixture.host->snackBars().current()->text, QStringLiteral("Your account was deleted."));
    // Success takes the dialog away as well, leaving only the snack bar.
    EXPECT_FALSE(fixture.host->topRoute());
}

TEST_F(SettingsSheetFixture, GuestDeletesWithoutAPasswordAndCancelDeletesNothing)
{
    account.guest = true;
    open(withAccount());
    body->deleteRow()->click();
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    auto *form = qobject_cast<AccountDeletionDialog *>(dialog->content());
    EXPECT_FALSE(form->passwordField());
    dialog->action(QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(account.passwords.empty());

    // Cancelling closed the dialog, so the second half starts again from a new sheet.
    open(withAccount());
    body->deleteRow()->click();
    dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    dialog->action(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return !account.passwords.empty(); }));
    EXPECT_EQ(account.passwords.front(), std::nullopt);
    ASSERT_TRUE(processEventsUntil([&] { return fixture.host->snackBars().current().has_value(); }));
    EXPECT_FALSE(fixture.host->topRoute());
}

TEST_F(SettingsSheetFixture, DeleteIsDisabledWhileTheDeletionRuns)
{
    account.address = QStringLiteral("ana@example.org");
    // The fake records the password and then loops in short sleeps while this is true, which keeps
    // the deletion running for as long as the test needs.
    account.hold = true;
    account.nextDeletion = {core::AccountDeletion::Outcome::failed, QStringLiteral("Email or password is incorrect.")};
    open(withAccount());
    body->deleteRow()->click();
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    auto *form = qobject_cast<AccountDeletionDialog *>(dialog->content());
    ui::AppButton *remove = dialog->action(QStringLiteral("Delete"));

    remove->click();
    // One recorded password shows that the first deletion has reached the service and is now held
    // there.
    ASSERT_TRUE(processEventsUntil([&] { return account.passwords.size() == 1; }));
    EXPECT_TRUE(form->busy());
    EXPECT_FALSE(remove->isEnabled());
    remove->click();                      // ignored by the disabled button
    // Calls the dialog directly, past the disabled button. Without its own busy check the call
    // would enter the held fake and this wait could not finish.
    blockingWait(form->deleteAccount());  // and by the dialog itself
    EXPECT_EQ(account.passwords.size(), 1u) << "a second press started a second deletion";

    account.hold = false;
    ASSERT_TRUE(processEventsUntil([&] { return !form->busy(); }));
    EXPECT_TRUE(remove->isEnabled()) << "after a failure the user may try again";
    EXPECT_EQ(form->errorLabel()->text(), QStringLiteral("Email or password is incorrect."));
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(SettingsSheetFixture, AGuestWhoseSignInIsTooOldIsSignedOutInsteadOfAskedForAPassword)
{
    account.guest = true;
    // The same outcome made an ordinary account's dialog ask for the password; a guest has none to
    // give, so it has to end differently.
    account.nextDeletion = {core::AccountDeletion::Outcome::recentLoginRequired, {}};
    open(withAccount());
    body->deleteRow()->click();
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    dialog->action(QStringLiteral("Delete"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return fixture.host->snackBars().current().has_value(); }));
    // The sign-out takes the place of the deletion, and the snack bar text below has to say so.
    EXPECT_EQ(account.signOuts, 1);
    EXPECT_FALSE(fixture.host->topRoute()) << "no password field to wait for";
    const QString text = fixture.host->snackBars().current()->text;
    EXPECT_NE(text, QStringLiteral("Your account was deleted."));
    EXPECT_TRUE(text.contains(QStringLiteral("signed out"))) << text.toStdString();
}

}  // namespace

// The sign-in screen offscreen: what it shows in each mode and state, and what
// it sends, against a loopback stand-in for the service.
#include <QTest>

#include <gtest/gtest.h>

#include "app/accounts/sign_in_button.h"
#include "app/accounts/sign_in_field.h"
#include "app/accounts/sign_in_form.h"
#include "app/accounts/sign_in_screen.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "tests/app/accounts/accounts_fixtures.h"
#include "tests/app/accounts/stub_identity_service.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;
using namespace std::chrono_literals;
using vt::StubResponse;

namespace {

// Puts a real sign-in screen and an overlay host in one window, backed by a real auth service that
// talks to a stub. Tests type and click as a person would, wait until the form is idle, then look
// at the screen, the signed-in user and the calls the stub received.
class SignInScreenTest : public ::testing::Test
{
protected:
    SignInScreenTest()
    {
        m_window.resize(800, 700);
        // The window owns the screen and the overlay host, so the raw pointers below need no
        // delete.
        m_screen = new accounts::SignInScreen(*m_auth, &m_window);
        m_screen->resize(m_window.size());
        // Created after the screen, so it lies above it in the window.
        m_overlay = new ui::OverlayHost(&m_window);
        m_window.show();
    }

    void type(accounts::SignInField *field, const QString &text)
    {
        // Cleared first, so the new text replaces the old one and is not added to it.
        field->editor()->clear();
        QTest::keyClicks(field->editor(), text);
    }

    void click(accounts::SignInButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    bool waitUntilIdle()
    {
        // Runs the event loop, which the stub's answers need in order to arrive, and gives false
        // if the form does not become idle in time.
        return vt::processEventsUntil([&] { return !m_screen->form().busy(); });
    }

    QString errorShown() const
    {
        // A hidden label counts as no error even if it still holds an old text.
        return m_screen->errorLabel()->isVisibleTo(m_screen) ? m_screen->errorLabel()->text() : QString();
    }

    // The order of these members matters. The stub comes first because the auth service is built
    // from its address, and the window comes after the service so that it is destroyed before it,
    // along with the screen that was given a reference to it.
    vt::StubIdentityService m_stub;
    std::unique_ptr<accounts::AuthService> m_auth = vt::makeAuthService(
        vt::testCloudApp(m_stub.baseUrl(), m_stub.baseUrl()), std::make_shared<vt::FakeSecretStore>());
    QWidget m_window;
    accounts::SignInScreen *m_screen;
    ui::OverlayHost *m_overlay;
};

}  // namespace

TEST_F(SignInScreenTest, ShowsItsTextsAndSwitchesModesKeepingWhatWasTyped)
{
    EXPECT_EQ(m_screen->mainButton()->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(m_screen->modeButton()->text(), QStringLiteral("Create account"));
    EXPECT_EQ(m_screen->forgotButton()->text(), QStringLiteral("Forgot password?"));
    EXPECT_EQ(m_screen->guestButton()->text(), QStringLiteral("Continue as guest"));
    EXPECT_EQ(m_screen->emailField()->label(), QStringLiteral("Email"));
    EXPECT_EQ(m_screen->passwordField()->label(), QStringLiteral("Password"));
    EXPECT_EQ(m_screen->nameField()->label(), QStringLiteral("Your name"));
    EXPECT_EQ(m_screen->passwordField()->editor()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(m_screen->nameField()->isVisibleTo(m_screen));
    EXPECT_TRUE(m_screen->forgotButton()->isVisibleTo(m_screen));
    // These two texts have no accessor in use here, so they are looked for among all labels of the
    // screen.
    QStringList labels;
    for (const QLabel *label : m_screen->findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains("Velmarine"));
    EXPECT_TRUE(labels.contains("Teleprompt & Rec"));
    EXPECT_LE(m_screen->emailField()->width(), 320);

    click(m_screen->mainButton());  // nothing typed: a local message
    EXPECT_EQ(errorShown(), QStringLiteral("Enter your email and password."));
    type(m_screen->emailField(), "ana@example.com");
    type(m_screen->passwordField(), "pw");
    // Switching must clear the message but keep both fields, so nothing has to be typed twice.
    click(m_screen->modeButton());
    EXPECT_EQ(errorShown(), QString()) << "switching clears the message";
    EXPECT_EQ(m_screen->mainButton()->text(), QStringLiteral("Create account"));
    EXPECT_EQ(m_screen->modeButton()->text(), QStringLiteral("I have an account"));
    EXPECT_TRUE(m_screen->nameField()->isVisibleTo(m_screen));
    EXPECT_FALSE(m_screen->forgotButton()->isVisibleTo(m_screen));
    EXPECT_EQ(m_screen->emailField()->text(), QStringLiteral("ana@example.com"));
    EXPECT_EQ(m_screen->passwordField()->text(), QStringLiteral("pw"));
    click(m_screen->modeButton());
    EXPECT_EQ(m_screen->mainButton()->text(), QStringLiteral("Sign in"));
    // Covers the whole test: neither the empty sign-in nor the mode switches may contact the
    // service.
    EXPECT_TRUE(m_stub.server().requests().isEmpty());
}

TEST_F(SignInScreenTest, LocalChecksStartNothing)
{
    struct Case
    {
        const char *email;
        const char *password;
    };
    // An email of spaces alone counts as missing, the same as an empty one.
    for (const Case &c : {Case{"", "pw"}, Case{"   ", "pw"}, Case{"ana@example.com", ""}}) {
        type(m_screen->emailField(), c.email);
        type(m_screen->passwordField(), c.password);
        click(m_screen->mainButton());
        EXPECT_EQ(errorShown(), QStringLiteral("Enter your email and password.")) << c.email << "/" << c.password;
        EXPECT_FALSE(m_screen->form().busy());
    }
    // The password field is still empty from the last case, yet the message asks only for the
    // email, since a reset needs nothing else.
    type(m_screen->emailField(), "  ");
    click(m_screen->forgotButton());
    EXPECT_EQ(errorShown(), QStringLiteral("Type your email above first, then tap \"Forgot password\"."));
    EXPECT_TRUE(m_stub.server().requests().isEmpty());
}

TEST_F(SignInScreenTest, WhileBusyEveryButtonWaitsAndTheFailureIsShownAfter)
{
    StubResponse slowRefusal = StubResponse::restError("INVALID_PASSWORD");
    // The delay keeps the form busy long enough for the checks and taps below to happen before the
    // refusal arrives.
    slowRefusal.delay = 800ms;
    m_stub.answers["signInWithPassword"] = slowRefusal;
    // Both values have outer spaces but are treated differently: the email is sent trimmed, the
    // password exactly as typed, because spaces can be part of it.
    type(m_screen->emailField(), "  ana@example.com ");
    type(m_screen->passwordField(), "  spaced pw ");
    click(m_screen->mainButton());

    EXPECT_TRUE(m_screen->form().busy());
    EXPECT_EQ(m_screen->mainButton()->text(), QStringLiteral("Please wait…"));
    EXPECT_TRUE(m_screen->mainButton()->isDimmed());
    // One tap on each button while busy. A guest or reset tap that got through would add a call to
    // the list compared below.
    for (accounts::SignInButton *button :
         {m_screen->mainButton(), m_screen->guestButton(), m_screen->forgotButton(), m_screen->modeButton()})
        click(button);
    EXPECT_FALSE(m_screen->form().createMode()) << "the mode did not switch";
    // Only the buttons wait; the text fields still take input.
    type(m_screen->nameField(), "still editable");
    EXPECT_EQ(m_screen->nameField()->text(), QStringLiteral("still editable"));

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(errorShown(), QStringLiteral("Email or password is incorrect."));
    EXPECT_EQ(m_screen->mainButton()->text(), QStringLiteral("Sign in"));
    EXPECT_FALSE(m_screen->mainButton()->isDimmed());
    EXPECT_EQ(m_stub.calls(), QStringList{"signInWithPassword"}) << "the taps while busy did nothing";
    const QJsonObject sent = m_stub.requestsOf("signInWithPassword")[0].json();
    EXPECT_EQ(sent["email"].toString(), QStringLiteral("ana@example.com"));
    EXPECT_EQ(sent["password"].toString(), QStringLiteral("  spaced pw "));

    // The person can try again at once.
    m_stub.answers.clear();
    // The fields keep their text after a failure, so one tap is enough. With the slow refusal
    // removed, this try succeeds.
    click(m_screen->mainButton());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(errorShown(), QString());
    ASSERT_TRUE(m_auth->currentUser());
}

TEST_F(SignInScreenTest, ForgotPasswordSendsTheMailAndSaysSo)
{
    type(m_screen->emailField(), " ana@example.com  ");
    click(m_screen->forgotButton());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(m_stub.requestsOf("sendOobCode").size(), 1);
    const QJsonObject sent = m_stub.requestsOf("sendOobCode")[0].json();
    EXPECT_EQ(sent["email"].toString(), QStringLiteral("ana@example.com"));
    EXPECT_EQ(sent["requestType"].toString(), QStringLiteral("PASSWORD_RESET"));
    ASSERT_TRUE(m_overlay->snackBars().current());
    EXPECT_EQ(m_overlay->snackBars().current()->text, QStringLiteral("Password reset email sent."));
    EXPECT_EQ(m_overlay->snackBars().current()->duration, 4000ms);

    // Removes the first message, so the last check speaks only of the second try.
    m_overlay->snackBars().clear();
    m_stub.answers["sendOobCode"] = StubResponse::dropped();
    click(m_screen->forgotButton());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(errorShown(), QStringLiteral("No internet connection."));
    // A failed reset shows its error on the screen and must not claim that a mail was sent.
    EXPECT_FALSE(m_overlay->snackBars().current());
}

TEST_F(SignInScreenTest, CreatesAnAccountWithTheTrimmedNameAndContinuesAsGuest)
{
    click(m_screen->modeButton());
    type(m_screen->nameField(), "  Ana Lima ");
    type(m_screen->emailField(), "ana@example.com");
    type(m_screen->passwordField(), "secret-password");
    click(m_screen->mainButton());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(errorShown(), QString());
    // The list is compared whole, so both the order of the four calls and the absence of others
    // are checked.
    EXPECT_EQ(m_stub.calls(), (QStringList{"signUp", "lookup", "update", "commit"}));
    const QJsonObject update = m_stub.requestsOf("update")[0].json();
    EXPECT_EQ(update["displayName"].toString(), QStringLiteral("Ana Lima"));
    ASSERT_TRUE(m_auth->currentUser());
    EXPECT_EQ(m_auth->currentUser()->displayName, QStringLiteral("Ana Lima"));

    // Signs the new account out first, so the user found at the end can only come from the guest
    // sign-up.
    vt::blockingWait(m_auth->signOut());
    // Emptied so that the account made above leaves neither its providers nor its email in the
    // stub's data.
    m_stub.providers.clear();
    m_stub.email.clear();
    click(m_screen->guestButton());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_TRUE(m_auth->currentUser());
    EXPECT_TRUE(m_auth->isGuest());
    // The last one, because creating the account above already made a "signUp" request.
    const QJsonObject guest = m_stub.requestsOf("signUp").last().json();
    // Comparing all keys also proves that no email or password still in the fields is sent along.
    EXPECT_EQ(guest.keys(), QStringList{"returnSecureToken"}) << "an anonymous sign-up sends a JSON body of its own";
}

// The authentication service against a loopback stand-in, for what the
// emulator cannot produce: refusals it never gives, silence and drops, kept
// sign-ins, tokens that run out, and re-authentication by Google.
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "app/accounts/auth_error_message.h"
#include "platform/cloud/auth_error.h"
#include "tests/app/accounts/accounts_fixtures.h"
#include "tests/app/accounts/stub_identity_service.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;
using namespace std::chrono_literals;
using vt::StubResponse;

namespace {

// Holds what outlives a single service: the two loopback servers, the secret store and the clock.
// A second service() call in the same test therefore behaves like the next start of the app,
// reading what the first one kept. Stub answers and recorded requests also carry over between
// services, but not between tests, since each test gets its own fixture.
class AuthServiceStubTest : public ::testing::Test
{
protected:
    // Both base addresses of the cloud app point at m_stub, so account calls and document calls
    // end up in one ordered list. The browser may be left out by tests that never reach the Google
    // step.
    std::unique_ptr<accounts::AuthService> service(std::shared_ptr<vt::FakeBrowser> browser = {})
    {
        return vt::makeAuthService(vt::testCloudApp(m_stub.baseUrl(), m_stub.baseUrl()), m_secrets, std::move(browser),
                                   m_google.baseUrl() + QStringLiteral("/token"), m_clock);
    }

    // Signs in as the stub's account and waits until the kept sign-in is written.
    void signIn(accounts::AuthService &auth)
    {
        vt::blockingWait(auth.signIn(m_stub.email, QStringLiteral("secret-password")));
        // The secret may be written after the sign-in task has finished, hence the wait. An entry
        // left by an earlier sign-in satisfies it at once. A failed ASSERT here leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(vt::processEventsUntil([&] { return !m_secrets->secrets.empty(); }));
    }

    // The text shown for what the task throws, or "" when it succeeds.
    static QString failureText(QCoro::Task<> task)
    {
        try {
            // Twenty seconds leaves room for the slowest case, a document answer delayed by 8 s
            // against a limit of 6 s.
            vt::blockingWait(std::move(task), 20s);
        } catch (...) {
            return accounts::authErrorMessage(std::current_exception());
        }
        return {};
    }

    // The kept secret as the next start would read it.
    QJsonObject kept() const
    {
        if (m_secrets->secrets.empty())
            return {};
        // Reads the first entry only, which relies on the tests keeping one sign-in at a time.
        // Text that is not a JSON object gives an empty object.
        return QJsonDocument::fromJson(m_secrets->secrets.begin()->second).object();
    }

    vt::StubIdentityService m_stub;
    // Plays Google's token endpoint and gives the same ID token for every request until a test
    // replaces the handler.
    vt::StubHttpServer m_google{[](const vt::StubRequest &) {
        return StubResponse::json({{"id_token", "google-id-token"}});
    }};
    std::shared_ptr<vt::FakeSecretStore> m_secrets = std::make_shared<vt::FakeSecretStore>();
    std::shared_ptr<util::FakeClock> m_clock = std::make_shared<util::FakeClock>();
};

// Builds the script of a person who agrees: the state from the opened address is sent back
// unchanged with a code. The code's value does not matter, because m_google answers without
// looking at the request.
vt::FakeBrowser::Script approveGoogle()
{
    return [](const QUrl &opened) -> QList<QPair<QString, QUrlQuery>> {
        QUrlQuery query;
        query.addQueryItem("state", vt::FakeBrowser::stateOf(opened));
        query.addQueryItem("code", "c");
        return {{"/", query}};
    };
}

}  // namespace

TEST_F(AuthServiceStubTest, RefusalsTheEmulatorNeverGivesReachThePersonAsTheirText)
{
    auto auth = service();
    // The service puts a detail after the code, separated by " : ". The expected text shows that
    // the code is still recognised with that detail attached.
    m_stub.answers["signInWithPassword"] = StubResponse::restError(
        "TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled");
    EXPECT_EQ(failureText(auth->signIn("ana@example.com", "pw")),
              QStringLiteral("Too many attempts. Please wait a moment and try again."));
    m_stub.answers["signInWithPassword"] = StubResponse::dropped();
    EXPECT_EQ(failureText(auth->signIn("ana@example.com", "pw")), QStringLiteral("No internet connection."));
    m_stub.answers["signInWithPassword"] = StubResponse::restError("INVALID_LOGIN_CREDENTIALS");
    EXPECT_EQ(failureText(auth->signIn("ana@example.com", "pw")), QStringLiteral("Email or password is incorrect."));
    // A guest account is made through signUp, so that is the call to break here, not
    // signInWithPassword.
    m_stub.answers["signUp"] = StubResponse::dropped();
    EXPECT_EQ(failureText(auth->signInAsGuest()), QStringLiteral("No internet connection."));
    EXPECT_FALSE(auth->currentUser());
}

TEST_F(AuthServiceStubTest, AServiceThatWantsAFreshLoginAtDeletionAsksForThePassword)
{
    auto auth = service();
    signIn(*auth);
    // Only the last of the three calls is refused. The document request has already gone out by
    // the time this failure arrives.
    m_stub.answers["delete"] = StubResponse::restError("CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QStringLiteral("secret-password"))),
              QStringLiteral("recent login required"));
    EXPECT_TRUE(auth->currentUser()) << "nothing is deleted locally";
    // Re-authentication with the password came first, then the document, then the deletion.
    EXPECT_EQ(m_stub.calls().mid(m_stub.calls().lastIndexOf("signInWithPassword")),
              (QStringList{"signInWithPassword", "documentDelete", "delete"}));
}

TEST_F(AuthServiceStubTest, TheSettingsSheetSeesTheAccountThroughItsActions)
{
    auto owned = service();
    // The app hands the sheet the state source it made, cast to the actions.
    core::AuthStateSource *source = owned.get();
    // The cast gives null unless the object behind the state source also implements
    // AccountActions, which is what the sheet depends on.
    auto *actions = dynamic_cast<core::AccountActions *>(source);
    ASSERT_TRUE(actions);
    vt::StreamRecorder stream(*source);
    source->listen();
    // The first value, an empty uid for nobody signed in, must arrive before the loop starts,
    // since the sequence checked at the end begins with it.
    ASSERT_TRUE(vt::processEventsUntil([&] { return !stream.values.isEmpty(); }));

    struct Case
    {
        const char *name;
        std::function<QCoro::Task<>(accounts::AuthService &)> signIn;  // none: nobody
        bool guest;
        std::optional<QString> email;
    };
    // isGuest() is true both for a guest and when nobody is signed in, and email() is empty in
    // both, so these two calls cannot tell the cases apart.
    const Case cases[] = {
        {"nobody", {}, true, std::nullopt},
        {"guest", [](auto &a) { return a.signInAsGuest(); }, true, std::nullopt},
        {"e-mail account", [](auto &a) { return a.signIn(" ana@example.com ", "secret-password"); }, false,
         QStringLiteral("ana@example.com")},
    };
    for (const Case &c : cases) {
        // The stub's account has to be set before the sign-in, which takes its address and
        // providers from there. Without an address or providers it counts as a guest.
        m_stub.email = c.email.value_or(QString());
        m_stub.providers = c.email ? QStringList{"password"} : QStringList{};
        if (c.signIn)
            vt::blockingWait(c.signIn(*owned));
        EXPECT_EQ(actions->isGuest(), c.guest) << c.name;
        EXPECT_EQ(actions->email(), c.email) << c.name;
        // Signing out with nobody signed in adds nothing to the stream. The three rounds thus give
        // five values: the initial "", then "U1" and "" for the guest, and "U1" and "" for the
        // e-mail account.
        vt::blockingWait(actions->signOut());
        EXPECT_FALSE(owned->currentUser()) << c.name;
    }
    // Each sign-in and each sign-out reached the stream the sheet refreshes on.
    EXPECT_EQ(stream.uids(), (QStringList{"", "U1", "", "U1", ""}));
    EXPECT_TRUE(vt::processEventsUntil([&] { return m_secrets->secrets.empty(); })) << "the kept sign-in goes too";
}

TEST_F(AuthServiceStubTest, AnAccountIsCreatedAndSignedInWhateverHappensToItsDocument)
{
    StubResponse late = StubResponse::json({});
    late.delay = 8s;  // past the 6 s the document may take
    const std::pair<const char *, StubResponse> cases[] = {
        {"refused", StubResponse::json({}, 403)},
        {"dropped", StubResponse::dropped()},
        {"too late", late},
    };
    // Each case spoils only the document write ("commit"). The account already exists at that
    // point, so createAccount() must still succeed and leave the user signed in.
    for (const auto &[name, answer] : cases) {
        m_stub.answers["commit"] = answer;
        auto auth = service();
        // The spaces around the address must be gone from the signUp request checked below, and a
        // name of two spaces must count as empty.
        EXPECT_EQ(failureText(auth->createAccount(" ana@example.com ", "  ", "secret-password")), QString()) << name;
        ASSERT_TRUE(auth->currentUser()) << name;
        EXPECT_EQ(auth->currentUser()->uid, QStringLiteral("U1"));
        vt::blockingWait(auth->signOut());
    }
    // The name was empty: no profile name was set, and the document names the default.
    EXPECT_TRUE(m_stub.requestsOf("update").isEmpty());
    const QJsonObject commit = m_stub.requestsOf("commit").last().json();
    const QJsonObject fields = commit["writes"][0]["update"]["fields"].toObject();
    EXPECT_EQ(fields["name"]["stringValue"].toString(), QStringLiteral("Velmarine User"));
    EXPECT_EQ(fields["contact"]["stringValue"].toString(), QStringLiteral("ana@example.com"));
    // A missing field also reads as an empty string, so this holds whether the title is left out
    // or sent empty.
    EXPECT_EQ(fields["title"]["stringValue"].toString(), QString());
    const QJsonObject signUp = m_stub.requestsOf("signUp").first().json();
    EXPECT_EQ(signUp["email"].toString(), QStringLiteral("ana@example.com"));
}

TEST_F(AuthServiceStubTest, TheStreamDeliversTheKeptUserAlsoOfflineAndDropsARefusedOne)
{
    {
        // The inner scope destroys the service, so the next one can know the user only from the
        // secret store.
        auto auth = service();
        signIn(*auth);
    }
    const QJsonObject stored = kept();
    EXPECT_EQ(stored["uid"].toString(), QStringLiteral("U1"));
    EXPECT_EQ(stored["refreshToken"].toString(), QStringLiteral("refresh-1"));
    EXPECT_FALSE(m_secrets->secrets.begin()->second.contains("secret-password"));

    // Offline: the kept user comes first and stays.
    m_stub.answers["token"] = StubResponse::dropped();
    {
        auto auth = service();
        vt::StreamRecorder stream(*auth);
        auth->listen();
        // Waiting for the token request proves that a refresh was tried. The 200 ms after it give
        // the dropped connection time to be noticed, so a wrong sign-out would show up as a second
        // value.
        ASSERT_TRUE(vt::processEventsUntil([&] { return !m_stub.requestsOf("token").isEmpty(); }));
        vt::runEventLoopFor(200ms);
        EXPECT_EQ(stream.uids(), QStringList{"U1"});
        EXPECT_FALSE(auth->isGuest());
    }

    // The service refuses the kept sign-in (revoked, or the account is gone): signed out.
    m_stub.answers["token"] = StubResponse::restError("INVALID_REFRESH_TOKEN");
    auto auth = service();
    vt::StreamRecorder stream(*auth);
    auth->listen();
    // The kept user is delivered before the service has been asked, and the refusal then adds the
    // empty uid, so two values are expected and not one.
    ASSERT_TRUE(vt::processEventsUntil([&] { return stream.values.size() == 2; }));
    EXPECT_EQ(stream.uids(), (QStringList{"U1", ""}));
    EXPECT_TRUE(vt::processEventsUntil([&] { return m_secrets->secrets.empty(); }));
}

TEST_F(AuthServiceStubTest, WithoutAKeyringTheUserSignsInAgainNextTime)
{
    m_secrets->available = false;
    {
        auto auth = service();
        // The signIn() helper cannot be used here, because it waits for a secret that is never
        // stored.
        vt::blockingWait(auth->signIn(m_stub.email, QStringLiteral("secret-password")));
        ASSERT_TRUE(auth->currentUser()) << "signed in for this run";
        vt::runEventLoopFor(100ms);
    }
    auto auth = service();
    vt::StreamRecorder stream(*auth);
    auth->listen();
    ASSERT_TRUE(vt::processEventsUntil([&] { return !stream.values.isEmpty(); }));
    EXPECT_EQ(stream.uids(), QStringList{""});
}

TEST_F(AuthServiceStubTest, TheIdTokenIsRefreshedOnlyNearTheEndOfItsHour)
{
    auto auth = service();
    signIn(*auth);
    const QString first = vt::blockingWait(auth->auth().idToken());
    // The token lasts 60 minutes and is renewed in its last five. At 54 minutes it is still
    // reused, and the 2 minutes added below make 56, past the limit of 55.
    m_clock->advance(54min);
    EXPECT_EQ(vt::blockingWait(auth->auth().idToken()), first);
    EXPECT_TRUE(m_stub.requestsOf("token").isEmpty());

    m_clock->advance(2min);  // within five minutes of the end
    const QString second = vt::blockingWait(auth->auth().idToken());
    EXPECT_NE(second, first);
    ASSERT_EQ(m_stub.requestsOf("token").size(), 1);
    const QUrlQuery form(QString::fromUtf8(m_stub.requestsOf("token")[0].body));
    EXPECT_EQ(form.queryItemValue("grant_type"), QStringLiteral("refresh_token"));
    EXPECT_EQ(form.queryItemValue("refresh_token"), QStringLiteral("refresh-1"));
    // The renewed token starts an hour of its own, so asking again at the same clock time returns
    // it unchanged.
    EXPECT_EQ(vt::blockingWait(auth->auth().idToken()), second);

    // A token service that names someone else is not believed.
    m_clock->advance(2h);
    // The answer is well formed and succeeds, but its user_id is not U1. The call must throw and
    // also sign the user out, not just keep the old token.
    m_stub.answers["token"] = StubResponse::json(
        {{"id_token", "x"}, {"refresh_token", "r"}, {"expires_in", "3600"}, {"user_id", "OTHER"}});
    EXPECT_THROW(vt::blockingWait(auth->auth().idToken()), cloud::AuthError);
    EXPECT_FALSE(auth->currentUser());
}

TEST_F(AuthServiceStubTest, DeletionReauthenticatesByTheRightMeans)
{
    // A guest: no re-authentication, no document.
    m_stub.providers = {};
    // With neither providers nor an address the stub's account is a guest's.
    m_stub.email.clear();
    auto guest = service();
    vt::blockingWait(guest->signInAsGuest());
    ASSERT_TRUE(guest->isGuest());
    EXPECT_EQ(vt::deletionText(guest->deleteAccount(std::nullopt)), QString());
    EXPECT_EQ(m_stub.calls(), (QStringList{"signUp", "lookup", "delete"}));
    EXPECT_FALSE(guest->currentUser());

    // Linked to Google and Apple, with a password typed: Google goes first.
    m_stub.email = QStringLiteral("ana@example.com");
    // Apple is listed before Google, so choosing Google cannot come from simply taking the first
    // provider.
    m_stub.providers = {"password", "apple.com", "google.com"};
    auto browser = std::make_shared<vt::FakeBrowser>(approveGoogle());
    auto linked = service(browser);
    signIn(*linked);
    EXPECT_EQ(vt::deletionText(linked->deleteAccount(QStringLiteral("typed"))), QString());
    EXPECT_EQ(browser->opened().size(), 1);
    const QList<vt::StubRequest> idp = m_stub.requestsOf("signInWithIdp");
    ASSERT_EQ(idp.size(), 1);
    const QJsonObject idpBody = idp[0].json();
    // postBody is itself a form-encoded string inside the JSON body, so it is parsed a second time
    // to reach its fields.
    const QUrlQuery postBody(idpBody["postBody"].toString());
    EXPECT_EQ(postBody.queryItemValue("providerId"), QStringLiteral("google.com"));
    EXPECT_EQ(postBody.queryItemValue("id_token"), QStringLiteral("google-id-token"));
    EXPECT_EQ(m_stub.requestsOf("signInWithPassword").size(), 1) << "only the sign-in, no password re-authentication";
    EXPECT_FALSE(linked->currentUser());

    // Apple only, in a build without Apple's client id and relay: the Apple
    // step fails (the password is not tried instead); nothing is deleted.
    m_stub.providers = {"apple.com"};
    auto apple = service();
    signIn(*apple);
    // The stub has recorded requests since the start of the test, including the deletions of the
    // guest and the linked account, so the Apple part compares counts before and after.
    const qsizetype deletesBefore = m_stub.requestsOf("delete").size();
    const qsizetype passwordsBefore = m_stub.requestsOf("signInWithPassword").size();
    EXPECT_EQ(vt::deletionText(apple->deleteAccount(QStringLiteral("typed"))),
              QStringLiteral("Apple sign-in failed. Please try again."));
    EXPECT_EQ(m_stub.requestsOf("signInWithPassword").size(), passwordsBefore);
    EXPECT_EQ(m_stub.requestsOf("delete").size(), deletesBefore);
    EXPECT_TRUE(apple->currentUser());
}

TEST_F(AuthServiceStubTest, AnEmptyPasswordIsTriedAsTypedAndItsRefusalShown)
{
    auto auth = service();
    signIn(*auth);
    m_stub.answers["signInWithPassword"] = StubResponse::restError("MISSING_PASSWORD");
    // QString() is a password that was given but is empty, unlike std::nullopt, which means none
    // was given. It must still be sent to the service, whose refusal supplies the text.
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QString())), QStringLiteral("Enter your password."));
    const QJsonObject reauth = m_stub.requestsOf("signInWithPassword").last().json();
    // The key is checked by itself, because reading a missing "password" would give an empty
    // string as well.
    EXPECT_TRUE(reauth.contains("password"));
    EXPECT_EQ(reauth["password"].toString(), QString());
    EXPECT_TRUE(m_stub.requestsOf("delete").isEmpty());
    EXPECT_TRUE(auth->currentUser());
}

TEST_F(AuthServiceStubTest, ReauthenticationWithAnotherAccountIsRefusedAndDeletesNothing)
{
    m_stub.providers = {"google.com"};
    auto browser = std::make_shared<vt::FakeBrowser>(approveGoogle());
    auto auth = service(browser);
    signIn(*auth);
    // Taken before the failed attempt, so the last check can show that the other account's tokens
    // never replaced the kept ones.
    const QJsonObject keptBefore = kept();
    // Attached after the sign-in, so any value it records would come from the deletion attempt.
    vt::StreamRecorder stream(*auth);

    // The person picked another Google account in the browser.
    m_stub.answers["signInWithIdp"] = StubResponse::json({{"localId", "SOMEONE-ELSE"},
                                                          {"idToken", "other-id"},
                                                          {"refreshToken", "other-refresh"},
                                                          {"expiresIn", "3600"}});
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(std::nullopt)),
              QStringLiteral("That is not the account you are signed in with. Choose the same account."));
    EXPECT_TRUE(m_stub.requestsOf("delete").isEmpty());
    EXPECT_TRUE(m_stub.requestsOf("documentDelete").isEmpty());
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->uid, QStringLiteral("U1"));
    EXPECT_TRUE(stream.values.isEmpty()) << "the user never changed";
    // Later calls still carry the signed-in user's own token.
    EXPECT_NE(vt::blockingWait(auth->auth().idToken()), QStringLiteral("other-id"));
    // Gives a mistaken write of the secret time to happen before the comparison.
    vt::runEventLoopFor(100ms);
    EXPECT_EQ(kept(), keptBefore);
}

TEST_F(AuthServiceStubTest, GoogleWithoutAnIdTokenIsTheAppsOwnError)
{
    // The token exchange succeeds but returns only an access token, so the failure has to be
    // raised by the app and not by the token endpoint.
    m_google.setHandler([](const vt::StubRequest &) { return StubResponse::json({{"access_token", "a"}}); });
    m_stub.providers = {"google.com"};
    auto auth = service(std::make_shared<vt::FakeBrowser>(approveGoogle()));
    signIn(*auth);
    try {
        vt::blockingWait(auth->googleCredential());
        ADD_FAILURE() << "no failure";
    } catch (const cloud::AuthError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("google-no-token"));
        EXPECT_EQ(error.message(), QStringLiteral("Google did not return a sign-in token."));
    }
    // The failed attempt still leaves Google sign-in marked as initialised.
    EXPECT_TRUE(auth->googleSignInInitialised());
}

// The authentication service against the real authentication emulator (run
// under scripts/with-auth-emulator), with the document store and Google's
// token endpoint as loopback stand-ins.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include "app/accounts/auth_error_message.h"
#include "app/accounts/sign_in_button.h"
#include "app/accounts/sign_in_field.h"
#include "app/accounts/sign_in_form.h"
#include "app/accounts/sign_in_screen.h"
#include "platform/cloud/auth_error.h"
#include "platform/net/network_http_client.h"
#include "tests/app/accounts/accounts_fixtures.h"
#include "tests/app/accounts/apple_form_post_browser.h"
#include "tests/edge/edge_process.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;
using namespace std::chrono_literals;
using vt::StubResponse;

namespace {

const QString kProject = QStringLiteral("demo-velmarine");

// Gives each test an emulator project without accounts, two loopback servers, a secret store and a
// clock moved by hand. The project is shared and emptied by SetUp(), so two of these tests must
// not run against one emulator at the same time.
class AccountsEmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST");
        // The skip returns from SetUp() at once, so no request goes out to an empty host, and the
        // test body does not run.
        if (m_host.isEmpty())
            GTEST_SKIP() << "FIREBASE_AUTH_EMULATOR_HOST is not set: run this test under scripts/with-auth-emulator";
        emulator("DELETE", QStringLiteral("/emulator/v1/projects/%1/accounts").arg(kProject));
        // The setting belongs to the emulator's project and outlives a test, so it is put back
        // here in case an earlier test left it on.
        setEmailPrivacy(false);
    }

    QString authUrl() const { return QStringLiteral("http://") + m_host; }

    // Every service built here shares the test's secrets, clock and servers. Building a second one
    // after the first is gone therefore acts as a restart of the app, with the kept sign-in still
    // in m_secrets. The browser may be left out where no Google step is taken.
    std::unique_ptr<accounts::AuthService> service(std::shared_ptr<vt::FakeBrowser> browser = {})
    {
        return vt::makeAuthService(vt::testCloudApp(authUrl(), m_store.baseUrl()), m_secrets, std::move(browser),
                                   m_google.baseUrl() + QStringLiteral("/token"), m_clock);
    }

    // A call to the emulator's own test and admin endpoints.
    QJsonObject emulator(QByteArray method, const QString &path, const QJsonObject &body = {}, bool admin = false)
    {
        net::HttpRequest request;
        request.method = method;
        request.url = QUrl(authUrl() + path);
        // GET and DELETE go out without a body; the other methods send at least an empty JSON
        // object.
        if (method != "GET" && method != "DELETE") {
            request.contentType = "application/json";
            request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        // The emulator takes this fixed bearer for a project administrator, which the calls that
        // list or change accounts from outside need.
        if (admin)
            request.headers = {{"Authorization", "Bearer owner"}};
        const net::HttpResponse response = vt::blockingWait(net::NetworkHttpClient::create()->send(request));
        // An EXPECT, because an ASSERT cannot be used in a method that returns a value. After a
        // failure the caller goes on with whatever the body held, and a body that is not JSON
        // becomes an empty object.
        EXPECT_EQ(response.status, 200) << path.toStdString() << " " << response.body.toStdString();
        return QJsonDocument::fromJson(response.body).object();
    }

    void setEmailPrivacy(bool on)
    {
        emulator("PATCH", QStringLiteral("/emulator/v1/projects/%1/config").arg(kProject),
                 {{"emailPrivacyConfig", QJsonObject{{"enableImprovedEmailPrivacy", on}}}});
    }

    // Whether the emulator still has an account with that address.
    bool accountExists(const QString &email)
    {
        // An empty query lists the project's accounts. The address is compared exactly, so callers
        // pass it as the server stores it; with no accounts the array is empty and the answer is
        // false.
        const QJsonObject found = emulator(
            "POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:query").arg(kProject), {},
            true);
        for (const QJsonValue user : found["userInfo"].toArray())
            if (user["email"].toString() == email)
                return true;
        return false;
    }

    // Asks the emulator about the user with the service's own ID token. The answer shows that the
    // server accepts this token and what the server holds, not what the client remembers. An
    // answer without users gives an empty object.
    QJsonObject lookup(accounts::AuthService &auth)
    {
        const QString token = vt::blockingWait(auth.auth().idToken());
        const QJsonObject answer = emulator(
            "POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:lookup?key=k"), {{"idToken", token}});
        return answer["users"][0].toObject();
    }

    // Runs the task to its end and returns the message a person would see for its failure, or an
    // empty string when it succeeds. Comparing the result with QString() therefore asserts
    // success.
    static QString failureText(QCoro::Task<> task)
    {
        try {
            vt::blockingWait(std::move(task));
        } catch (...) {
            // current_exception() is only set while the exception is being handled, so the text is
            // made inside the catch block.
            return accounts::authErrorMessage(std::current_exception());
        }
        return {};
    }

    QString m_host;
    vt::StubHttpServer m_store;
    vt::StubHttpServer m_google;
    // Outlives the services of a test, which is how a sign-in is carried from one to the next.
    // Tests also write a record here by hand before a service restores it.
    std::shared_ptr<vt::FakeSecretStore> m_secrets = std::make_shared<vt::FakeSecretStore>();
    // Stands still unless a test advances it, so a token expires when the test says so and not
    // because a run is slow.
    std::shared_ptr<util::FakeClock> m_clock = std::make_shared<util::FakeClock>();
};

// Comes back from "Google" with a code; the stub token endpoint then hands out
// an ID token for the given Google subject, in the emulator's accepted form.
vt::FakeBrowser::Script approveGoogle()
{
    return [](const QUrl &opened) -> QList<QPair<QString, QUrlQuery>> {
        QUrlQuery query;
        // The state is copied from the page that was opened, so the answer belongs to that
        // request. The code may be anything: the stub handlers answer without looking at it.
        query.addQueryItem("state", vt::FakeBrowser::stateOf(opened));
        query.addQueryItem("code", "c");
        return {{"/", query}};
    };
}

// An identity token in the compact form Apple signs; the emulator reads its
// claims without checking the signature.
QString appleIdToken(const QString &subject, const QString &email, const QString &nonce = {})
{
    QJsonObject claims{{"iss", "https://appleid.apple.com"},
                       {"aud", "org.example.velmarine.test"},
                       {"sub", subject},
                       {"email", email},
                       {"email_verified", true}};
    // Left out when a test signs in at the emulator directly; set when the token answers an opened
    // page, whose nonce it has to repeat.
    if (!nonce.isEmpty())
        claims["nonce"] = nonce;
    const auto part = [](const QJsonObject &object) {
        return QString::fromLatin1(QJsonDocument(object)
                                       .toJson(QJsonDocument::Compact)
                                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // Header, claims and signature joined by dots, the first two as unpadded base64url, as the
    // compact form of a signed token requires.
    return part({{"alg", "RS256"}, {"kid", "test"}}) + '.' + part(claims) + QStringLiteral(".c2lnbmF0dXJl");
}

// The claims are sent as plain JSON text, not in the three-part form of appleIdToken(). The
// subject decides whose Google account it is, so a test picks another person by changing it.
StubResponse googleTokenFor(const QString &subject, const QString &email)
{
    const QJsonObject claims{{"sub", subject}, {"email", email}, {"email_verified", true}, {"name", "G"}};
    return StubResponse::json({{"id_token", QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact))}});
}

}  // namespace

// Listening starts before the account is made, so the stream shows the whole way from nobody to
// the named user and back to nobody.
TEST_F(AccountsEmulatorTest, CreatesANamedAccountWithItsDocumentAndReportsItOnTheStream)
{
    auto auth = service();
    vt::StreamRecorder stream(*auth);
    auth->listen();
    ASSERT_TRUE(vt::processEventsUntil([&] { return stream.values.size() == 1; }));
    EXPECT_EQ(stream.uids(), QStringList{""}) << "nobody yet, said at once";

    // The blanks around the address and the name must be gone from what the server and the
    // document receive, as the checks below show.
    vt::blockingWait(auth->createAccount("  new@example.com ", "  Ana Lima  ", "secret-password"));
    ASSERT_TRUE(auth->currentUser());
    const QString uid = auth->currentUser()->uid;
    EXPECT_FALSE(auth->isGuest());
    EXPECT_EQ(auth->currentUser()->email, QStringLiteral("new@example.com"));
    EXPECT_EQ(lookup(*auth)["displayName"].toString(), QStringLiteral("Ana Lima"));
    // Nobody, then at least two reports for the new account. More are allowed, so only the last
    // one has to carry the name.
    ASSERT_GE(stream.values.size(), 3);
    EXPECT_EQ(stream.values.last()->displayName, QStringLiteral("Ana Lima"));
    EXPECT_FALSE(stream.values.last()->anonymous);

    // The user document, written with the new user's own token.
    ASSERT_EQ(m_store.requests().size(), 1);
    const vt::StubRequest &write = m_store.requests()[0];
    // Drops the word before the first blank, the scheme, and leaves the token itself. Its user_id
    // claim shows on whose behalf the document was written.
    const QString bearer = QString::fromUtf8(write.header("authorization")).section(' ', 1);
    EXPECT_EQ(vt::jwtPayload(bearer).value("user_id").toString(), uid);
    const QJsonObject body = write.json();
    // The document travels as the first entry of a list of writes and is named by its full
    // resource path, which has to end in the new user's id.
    const QJsonObject update = body["writes"][0]["update"].toObject();
    EXPECT_EQ(update["name"].toString(),
              QStringLiteral("projects/demo-velmarine/databases/velmarine-db/documents/users/") + uid);
    const QJsonObject fields = update["fields"].toObject();
    EXPECT_EQ(fields["uid"]["stringValue"].toString(), uid);
    EXPECT_EQ(fields["contact"]["stringValue"].toString(), QStringLiteral("new@example.com"));
    EXPECT_EQ(fields["name"]["stringValue"].toString(), QStringLiteral("Ana Lima"));
    EXPECT_EQ(fields["title"]["stringValue"].toString(), QString());

    vt::blockingWait(auth->signOut());
    EXPECT_EQ(stream.uids().last(), QString());
    // The erasure of the kept sign-in is waited for separately, since it need not be finished when
    // signOut() returns.
    EXPECT_TRUE(vt::processEventsUntil([&] { return m_secrets->secrets.empty(); }));
}

// Runs one table of sign-in and sign-up attempts twice, with address privacy off and on, and
// compares the message shown each time. A wrong password and an unknown address must read the same
// in both modes, so the message does not tell whether an account exists.
TEST_F(AccountsEmulatorTest, SignInAndSignUpFailuresInBothAddressPrivacyModes)
{
    {
        // The account stays in the emulator after this service is gone; the cases below depend on
        // it.
        auto auth = service();
        vt::blockingWait(auth->createAccount("known@example.com", "", "right-password"));
        vt::blockingWait(auth->signOut());
    }
    // One attempt and the messages expected for it, where an empty message means success. The
    // action receives a service so that each case can have a new one.
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<>(accounts::AuthService &)> action;
        const char *plain;
        const char *private_;  // with address enumeration protection on
    };
    // The first row must find the account made in lower case although the address is typed with
    // capitals and blanks. The weak password has five characters, one fewer than the message asks
    // for.
    const Case cases[] = {
        {"right password", [](auto &a) { return a.signIn(" Known@Example.com ", "right-password"); }, "", ""},
        {"wrong password", [](auto &a) { return a.signIn("known@example.com", "wrong-password"); },
         "Email or password is incorrect.", "Email or password is incorrect."},
        {"unknown address", [](auto &a) { return a.signIn("nobody@example.com", "whatever"); },
         "Email or password is incorrect.", "Email or password is incorrect."},
        {"malformed address", [](auto &a) { return a.signIn("not-an-address", "whatever"); },
         "That email address does not look right.", "That email address does not look right."},
        {"weak password", [](auto &a) { return a.createAccount("weak@example.com", "", "12345"); },
         "Choose a password with at least 6 characters.", "Choose a password with at least 6 characters."},
        {"taken address", [](auto &a) { return a.createAccount("known@example.com", "", "another-password"); },
         "An account with this email already exists. Try signing in.",
         "An account with this email already exists. Try signing in."},
        {"malformed new address", [](auto &a) { return a.createAccount("bad address", "", "secret-password"); },
         "That email address does not look right.", "That email address does not look right."},
    };
    for (const bool privacy : {false, true}) {
        setEmailPrivacy(privacy);
        for (const Case &c : cases) {
            // A new service for each case, and a sign-out after it, because the successful sign-in
            // would otherwise leave its user in the shared secrets for the next case.
            auto auth = service();
            EXPECT_EQ(failureText(c.action(*auth)), QString::fromUtf8(privacy ? c.private_ : c.plain))
                << c.name << (privacy ? " (private)" : "");
            vt::blockingWait(auth->signOut());
        }
    }
}

// Blanks around a password are part of it, unlike those around an address. The shortened form has
// to fail and the full one to succeed, so trimming at either sign-up or sign-in would show.
TEST_F(AccountsEmulatorTest, PasswordsAreUsedAsTyped)
{
    auto auth = service();
    vt::blockingWait(auth->createAccount("spaces@example.com", "", "  pass word  "));
    vt::blockingWait(auth->signOut());
    EXPECT_EQ(failureText(auth->signIn("spaces@example.com", "pass word")),
              QStringLiteral("Email or password is incorrect."));
    EXPECT_EQ(failureText(auth->signIn("spaces@example.com", "  pass word  ")), QString());
}

TEST_F(AccountsEmulatorTest, AResetMailLetsTheUserChooseANewPassword)
{
    {
        auto auth = service();
        vt::blockingWait(auth->createAccount("forgot@example.com", "", "old-password"));
        vt::blockingWait(auth->signOut());
    }
    auto auth = service();
    // The address is typed with blanks, while the mail below has to be found under the address
    // without them.
    vt::blockingWait(auth->sendPasswordReset("  forgot@example.com "));
    QString code;
    // The emulator lists the codes it would have mailed. Address and request type are both
    // checked, and if several match, the last one listed is used.
    for (const QJsonValue sent :
         emulator("GET", QStringLiteral("/emulator/v1/projects/%1/oobCodes").arg(kProject))["oobCodes"].toArray())
        if (sent["email"].toString() == "forgot@example.com" && sent["requestType"].toString() == "PASSWORD_RESET")
            code = sent["oobCode"].toString();
    ASSERT_FALSE(code.isEmpty());
    // Plays the part of the web page behind the mailed link: the new password goes straight to the
    // emulator, and the service learns of it only through the next sign-in.
    emulator("POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:resetPassword?key=k"),
             {{"oobCode", code}, {"newPassword", "new-password"}});
    EXPECT_EQ(failureText(auth->signIn("forgot@example.com", "old-password")),
              QStringLiteral("Email or password is incorrect."));
    EXPECT_EQ(failureText(auth->signIn("forgot@example.com", "new-password")), QString());

    // An unknown address is the service's business to report.
    EXPECT_EQ(failureText(auth->sendPasswordReset("nobody@example.com")),
              QStringLiteral("Email or password is incorrect."));
}

// Checks what sets a guest apart: no address, an anonymous provider in the token, no password
// needed to delete the account, and no request to the document store at any point.
TEST_F(AccountsEmulatorTest, AGuestSignsInAnonymouslyAndIsDeletedWithoutDocument)
{
    auto auth = service();
    vt::blockingWait(auth->signInAsGuest());
    ASSERT_TRUE(auth->currentUser());
    EXPECT_TRUE(auth->isGuest());
    EXPECT_TRUE(auth->currentUser()->email.isEmpty());
    EXPECT_EQ(vt::jwtPayload(vt::blockingWait(auth->auth().idToken()))
                  .value("firebase")
                  .toObject()
                  .value("sign_in_provider")
                  .toString(),
              QStringLiteral("anonymous"));
    // Fetched before the deletion, because the service has no user to give a token for afterwards.
    // The last check uses it to ask for the deleted account.
    const QString token = vt::blockingWait(auth->auth().idToken());

    EXPECT_EQ(vt::deletionText(auth->deleteAccount(std::nullopt)), QString());
    EXPECT_FALSE(auth->currentUser());
    EXPECT_TRUE(m_store.requests().isEmpty()) << "a guest has no document";
    // Built by hand, since emulator() expects status 200 and this call must be refused.
    net::HttpRequest request;
    request.method = "POST";
    request.url = QUrl(authUrl() + "/identitytoolkit.googleapis.com/v1/accounts:lookup?key=k");
    request.contentType = "application/json";
    request.body = QJsonDocument(QJsonObject{{"idToken", token}}).toJson();
    EXPECT_EQ(vt::blockingWait(net::NetworkHttpClient::create()->send(request)).status, 400) << "the user is gone";
}

// A wrong password must change nothing, neither the account nor the signed-in user, and the same
// service must then be able to delete with the right one.
TEST_F(AccountsEmulatorTest, DeletingAnAccountNeedsItsPasswordAndRemovesItsDocument)
{
    auto auth = service();
    vt::blockingWait(auth->createAccount("leaving@example.com", "", "right-password"));
    const QString uid = auth->currentUser()->uid;

    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QStringLiteral("wrong-password"))),
              QStringLiteral("Email or password is incorrect."));
    EXPECT_TRUE(accountExists("leaving@example.com"));
    EXPECT_TRUE(auth->currentUser());

    // The recorder is attached after the refused attempt, so its first value shows who is signed
    // in at that point.
    vt::StreamRecorder stream(*auth);
    auth->listen();
    ASSERT_TRUE(vt::processEventsUntil([&] { return !stream.values.isEmpty(); }));
    EXPECT_EQ(stream.uids(), QStringList{uid}) << "the signed-in user, not an older kept one";
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QStringLiteral("right-password"))), QString());
    EXPECT_FALSE(accountExists("leaving@example.com"));
    // The exact list: one report that the user is gone, and no other change on the way.
    EXPECT_EQ(stream.uids(), (QStringList{uid, ""}));
    // The single request to the document's own address must be the deletion, which also shows that
    // the attempt with the wrong password did not send one.
    const QList<vt::StubRequest> deletes = m_store.requestsTo(QStringLiteral("/documents/users/") + uid);
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].method, "DELETE");
}

// An account held through Google is confirmed by signing in with Google again, and the test makes
// that step return another person first. The deletion must then be refused and the session must
// stay the owner's; a second try with the owner goes through.
TEST_F(AccountsEmulatorTest, GoogleReauthenticationMustNameTheSignedInUser)
{
    // A Google account made by signing in with it elsewhere, then kept here.
    const QJsonObject claims{{"sub", "g-owner"}, {"email", "owner@example.com"}, {"email_verified", true}};
    // Makes the account at the emulator without the service under test. The postBody is itself a
    // form inside JSON, so the claims are percent-encoded to keep their characters from being read
    // as form syntax.
    const QJsonObject signedIn = emulator(
        "POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:signInWithIdp?key=k"),
        {{"postBody",
          QStringLiteral("id_token=%1&providerId=google.com")
              .arg(QString::fromLatin1(
                  QUrl::toPercentEncoding(QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact)))))},
         {"requestUri", "http://localhost"},
         {"returnSecureToken", true}});
    const QString uid = signedIn["localId"].toString();
    // Written in the shape the service restores from, under a key that holds the project id and
    // the app's name. It has to be in place before listen(), which reads it.
    m_secrets->secrets[QStringLiteral("account/demo-velmarine/[DEFAULT]")] =
        QJsonDocument(QJsonObject{{"uid", uid},
                                  {"refreshToken", signedIn["refreshToken"]},
                                  {"email", "owner@example.com"},
                                  {"providers", QJsonArray{"google.com"}}})
            .toJson();

    auto auth = service(std::make_shared<vt::FakeBrowser>(approveGoogle()));
    vt::StreamRecorder stream(*auth);
    auth->listen();
    ASSERT_TRUE(vt::processEventsUntil([&] { return !stream.values.isEmpty(); }));
    ASSERT_EQ(stream.uids(), QStringList{uid}) << "the kept user, restored";
    EXPECT_TRUE(auth->hasGoogleProvider());

    // The person picks another Google account in the browser.
    m_google.setHandler([](const vt::StubRequest &) { return googleTokenFor("g-other", "other@example.com"); });
    // The password is passed to show that it plays no part: the message is about the Google
    // account that was chosen.
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QStringLiteral("typed but unused"))),
              QStringLiteral("That is not the account you are signed in with. Choose the same account."));
    EXPECT_TRUE(accountExists("owner@example.com"));
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->uid, uid);
    // A lookup with the current token, because the sign-in as the other person could have replaced
    // the session's tokens while currentUser() still showed the owner.
    EXPECT_EQ(lookup(*auth)["localId"].toString(), uid) << "the token is still the owner's";

    // The right account: the deletion goes through.
    m_google.setHandler([](const vt::StubRequest &) { return googleTokenFor("g-owner", "owner@example.com"); });
    // The same service and browser are used again, so the refused attempt must not have left
    // anything behind that blocks the next one.
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QStringLiteral("typed but unused"))), QString());
    EXPECT_FALSE(accountExists("owner@example.com"));
    EXPECT_FALSE(auth->currentUser());
}

// Covers a kept sign-in through a restart, an expired token, and a refresh that the server refuses
// because the account has been disabled.
TEST_F(AccountsEmulatorTest, TheKeptSignInSurvivesARestartAndItsTokenIsRefreshed)
{
    QString uid;
    {
        auto auth = service();
        vt::blockingWait(auth->createAccount("kept@example.com", "Kept", "secret-password"));
        uid = auth->currentUser()->uid;
        // The record is saved in its own time, so the test waits until it holds the name. Leaving
        // this scope earlier could lose the name that the restored user is checked for.
        ASSERT_TRUE(vt::processEventsUntil([&] {
            return !m_secrets->secrets.empty()
                && QJsonDocument::fromJson(m_secrets->secrets.begin()->second)["displayName"] == "Kept";
        }));
    }
    // The second service stands for the restarted app: it shares only what lies in m_secrets and
    // in the emulator.
    auto auth = service();
    vt::StreamRecorder stream(*auth);
    auth->listen();
    ASSERT_TRUE(vt::processEventsUntil([&] { return !stream.values.isEmpty(); }));
    ASSERT_TRUE(stream.values.first());
    EXPECT_EQ(stream.values.first()->uid, uid);
    EXPECT_EQ(stream.values.first()->displayName, QStringLiteral("Kept"));

    // The restored user gets a fresh token from the token service, good for the account calls.
    EXPECT_EQ(lookup(*auth)["email"].toString(), QStringLiteral("kept@example.com"));
    // Makes sure that a token is held before the clock moves, so that the next call has an old one
    // to replace.
    const QString token = vt::blockingWait(auth->auth().idToken());
    // An ID token is valid for one hour, so after 3600 seconds the next request for one has to go
    // to the token service.
    m_clock->advance(3600s);
    const QString refreshed = vt::blockingWait(auth->auth().idToken());
    EXPECT_EQ(vt::jwtPayload(refreshed).value("user_id").toString(), uid);
    EXPECT_EQ(lookup(*auth)["localId"].toString(), uid);

    // A disabled account is signed out at the next refresh.
    emulator("POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:update").arg(kProject),
             {{"localId", uid}, {"disableUser", true}}, true);
    // Without this step the token in hand would still count as valid and the disabled account
    // would go unnoticed. Once it has expired, the refused refresh throws and signs the user out.
    m_clock->advance(3600s);
    EXPECT_THROW(vt::blockingWait(auth->auth().idToken()), cloud::AuthError);
    EXPECT_FALSE(auth->currentUser());
    EXPECT_EQ(stream.uids().last(), QString());
    Q_UNUSED(token);
}

// Drives the real widgets with key and mouse events: first a wrong password, then the right one on
// the same screen, without typing the address again.
TEST_F(AccountsEmulatorTest, TheSignInScreenSignsInForReal)
{
    {
        auto auth = service();
        vt::blockingWait(auth->createAccount("screen@example.com", "", "secret-password"));
        vt::blockingWait(auth->signOut());
    }
    auto auth = service();
    accounts::SignInScreen screen(*auth);
    screen.resize(600, 700);
    screen.show();
    QTest::keyClicks(screen.emailField()->editor(), " screen@example.com ");
    QTest::keyClicks(screen.passwordField()->editor(), "wrong");
    QTest::mouseClick(screen.mainButton(), Qt::LeftButton);
    // The form is busy while the attempt runs, so the message is read only after it has ended.
    ASSERT_TRUE(vt::processEventsUntil([&] { return !screen.form().busy(); }));
    EXPECT_EQ(screen.errorLabel()->text(), QStringLiteral("Email or password is incorrect."));

    // Typed keys are added to what the field holds, so the wrong password is removed first.
    screen.passwordField()->editor()->clear();
    QTest::keyClicks(screen.passwordField()->editor(), "secret-password");
    QTest::mouseClick(screen.mainButton(), Qt::LeftButton);
    ASSERT_TRUE(vt::processEventsUntil([&] { return !screen.form().busy(); }));
    ASSERT_TRUE(auth->currentUser());
    EXPECT_EQ(auth->currentUser()->email, QStringLiteral("screen@example.com"));
}

// Sign in with Apple through the real edge service's relay: the browser posts
// Apple's answer to the relay, which sends it on to the app's loopback listener.
class AppleReauthenticationTest : public AccountsEmulatorTest
{
protected:
    void SetUp() override
    {
        AccountsEmulatorTest::SetUp();
        // The skip in the base class returns only from its own SetUp(). Without this check the
        // edge process would be started for a test that does not run.
        if (IsSkipped())
            return;
        m_edge = std::make_unique<velmarine::edge::test::EdgeProcess>(velmarine::edge::test::EdgeProcess::Options{});
        ASSERT_TRUE(m_edge->started());
    }

    // The port is asked of the running process, so this may only be called once SetUp() has
    // started it.
    QUrl relay() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/auth/apple/relay").arg(m_edge->port())); }

    // A service with a browser for the Apple step and none for Google. An empty relay address
    // stands for the edge process's own, so this method cannot build a service without a relay.
    std::unique_ptr<accounts::AuthService> appleService(std::shared_ptr<cloud::BrowserOpener> browser,
                                                        QUrl relayUrl = {})
    {
        return vt::makeAuthService(vt::testCloudApp(authUrl(), m_store.baseUrl()), m_secrets, {},
                                   m_google.baseUrl() + QStringLiteral("/token"), m_clock,
                                   relayUrl.isEmpty() ? relay() : relayUrl, std::move(browser));
    }

    // An account made by signing in with the first provider elsewhere (and
    // linking the others to it), kept here.
    QString keepLinkedAccount(const QList<QPair<QString, QString>> &providerTokens, const QString &email)
    {
        QString uid;
        QJsonValue refreshToken;
        QString idToken;
        QJsonArray providers;
        // The order of the list matters: the first provider makes the account, and later ones are
        // linked to it by sending the ID token of the round before.
        for (const auto &[providerId, token] : providerTokens) {
            QJsonObject body{{"postBody",
                              QStringLiteral("id_token=%1&providerId=%2")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(token)), providerId)},
                             {"requestUri", "http://localhost"},
                             {"returnSecureToken", true}};
            if (!idToken.isEmpty())
                body["idToken"] = idToken;  // links to the account made first
            const QJsonObject signedIn = emulator(
                "POST", QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:signInWithIdp?key=k"), body);
            // The id comes from the first round. A different one in a later round would mean that
            // a second account was made instead of a link.
            if (uid.isEmpty())
                uid = signedIn["localId"].toString();
            EXPECT_EQ(signedIn["localId"].toString(), uid);
            // Each answer brings new tokens, and those of the last round are the ones kept for the
            // service.
            refreshToken = signedIn["refreshToken"];
            idToken = signedIn["idToken"].toString();
            providers.append(providerId);
        }
        m_secrets->secrets[QStringLiteral("account/demo-velmarine/[DEFAULT]")] =
            QJsonDocument(
                QJsonObject{{"uid", uid}, {"refreshToken", refreshToken}, {"email", email}, {"providers", providers}})
                .toJson();
        return uid;
    }

    // The service with its kept user restored.
    void restore(accounts::AuthService &auth, const QString &uid)
    {
        // The record must have been stored before this is called. A failed ASSERT leaves only this
        // method, not the test that called it, and the recorder goes with it, so later changes of
        // the user are not recorded.
        vt::StreamRecorder stream(auth);
        auth.listen();
        ASSERT_TRUE(vt::processEventsUntil([&] { return !stream.values.isEmpty(); }));
        ASSERT_EQ(stream.uids(), QStringList{uid});
    }

    // Stays null when the test is skipped; otherwise each test has an edge process of its own.
    std::unique_ptr<velmarine::edge::test::EdgeProcess> m_edge;
};

using Fields = vt::AppleFormPostBrowser::Fields;

// Follows one confirmation from end to end: the page that is opened, the form posted to the relay,
// the redirect to the app's listener, and the deletion that follows. The later checks look at what
// each side was sent.
TEST_F(AppleReauthenticationTest, AnAppleAccountIsConfirmedThroughTheRelayAndDeleted)
{
    const QString uid = keepLinkedAccount({{"apple.com", appleIdToken("a-owner", "owner@privaterelay.example")}},
                                          "owner@privaterelay.example");
    // The answer is made from the page that was opened: state and nonce are repeated from it, so
    // the service can match them to its request. The user field carries an address on purpose, to
    // check at the end that the relay does not pass it on.
    auto browser = std::make_shared<vt::AppleFormPostBrowser>([](const QUrlQuery &opened) {
        return Fields{
            {"state", vt::AppleFormPostBrowser::stateOf(opened)},
            {"code", "c.apple-code"},
            {"id_token",
             appleIdToken("a-owner", "owner@privaterelay.example", opened.queryItemValue("nonce", QUrl::FullyDecoded))},
            {"user", R"({"name":{"firstName":"Ana"},"email":"owner@privaterelay.example"})"}};
    });
    auto auth = appleService(browser);
    restore(*auth, uid);
    EXPECT_TRUE(auth->hasAppleProvider());

    // A typed password is not used: the Apple ID confirms the account.
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(QStringLiteral("typed but unused"))), QString());
    EXPECT_FALSE(auth->currentUser());
    // Counts all accounts of the project, so one that the Apple step might have created beside the
    // first would show too.
    EXPECT_EQ(emulator("POST",
                       QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/accounts:query").arg(kProject),
                       {}, true)["userInfo"]
                  .toArray()
                  .size(),
              0);

    ASSERT_EQ(browser->opened().size(), 1);
    const QUrlQuery opened(browser->opened().first());
    // The page must send its answer to the relay and not to the app: a form post goes to a public
    // web address, while the app only listens on this machine.
    EXPECT_EQ(opened.queryItemValue("redirect_uri", QUrl::FullyDecoded), relay().toString());
    EXPECT_EQ(opened.queryItemValue("response_mode"), QStringLiteral("form_post"));
    EXPECT_EQ(opened.queryItemValue("response_type", QUrl::FullyDecoded), QStringLiteral("code id_token"));
    EXPECT_EQ(opened.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("name email"));
    // 64 lower-case hexadecimal digits, that is 256 bits.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(opened.queryItemValue("nonce")).hasMatch());
    const QString state = vt::AppleFormPostBrowser::stateOf(opened);
    // A port of four or five digits, a dot, and 43 base64url characters, which is the length of 32
    // bytes without padding. A state that begins with "50123." sends the relay on to port 50123.
    EXPECT_TRUE(QRegularExpression("^[1-9][0-9]{3,4}\\.[A-Za-z0-9_-]{43}$").match(state).hasMatch())
        << state.toStdString();
    // The browser may still be following the redirect when the deletion is done, so its second
    // status is waited for.
    ASSERT_TRUE(vt::processEventsUntil([&] { return browser->statuses().size() == 2; }));
    EXPECT_EQ(browser->statuses(), (QList<int>{303, 200})) << "the relay sent the browser on to the listener";
    const QUrl listener = browser->landedOn().last();
    EXPECT_EQ(listener.host(), QStringLiteral("127.0.0.1"));
    // The relay took the port from the front of the state, and the part behind the dot is what
    // reaches the listener as its state.
    EXPECT_EQ(QString::number(listener.port()), state.section('.', 0, 0));
    EXPECT_EQ(QUrlQuery(listener).queryItemValue("state"), state.section('.', 1)) << "the nonce only";
    EXPECT_FALSE(listener.toString().contains("privaterelay")) << "the user's address stays behind";
}

// Each case lets the Apple step fail in another way and expects the account, the signed-in user
// and the user's id to be as before.
TEST_F(AppleReauthenticationTest, FailuresOfTheAppleStepKeepTheAccount)
{
    // One way to fail: what the browser posts, which relay the service is given, and the message
    // expected. The relay text "none" is a mark for the loop below, not an address.
    struct Case
    {
        const char *name;
        std::function<Fields(const QUrlQuery &)> answer;
        QString relay;  // empty: the edge service's
        QString text;
    };
    const auto state = [](const QUrlQuery &opened) { return vt::AppleFormPostBrowser::stateOf(opened); };
    // The first four cases go through the edge service's relay and differ in the answer. The last
    // two post no fields, since the relay setting alone has to make them fail. Plain http is
    // refused there for a remote host, although the local relay of the other cases uses it too.
    const std::vector<Case> cases{
        {"cancelled",
         [&](const QUrlQuery &o) {
             return Fields{{"state", state(o)}, {"error", "user_cancelled_authorize"}};
         },
         {},
         "Apple sign-in was cancelled."},
        {"another error",
         [&](const QUrlQuery &o) {
             return Fields{{"state", state(o)}, {"error", "invalid_request"}};
         },
         {},
         "Apple sign-in failed. Please try again."},
        {"a code without token",
         [&](const QUrlQuery &o) {
             return Fields{{"state", state(o)}, {"code", "c1"}};
         },
         {},
         "Apple sign-in did not complete. Please try again."},
        {"another Apple ID",
         [&](const QUrlQuery &o) {
             return Fields{
                 {"state", state(o)},
                 {"code", "c1"},
                 {"id_token", appleIdToken("a-other", "o@example.com", o.queryItemValue("nonce", QUrl::FullyDecoded))}};
         },
         {},
         "That is not the account you are signed in with. Choose the same account."},
        {"no relay in this build", [&](const QUrlQuery &) { return Fields{}; }, "none",
         "Apple sign-in failed. Please try again."},
        {"a relay that is neither https nor on this machine", [&](const QUrlQuery &) { return Fields{}; },
         "http://relay.example/auth/apple/relay", "Apple sign-in failed. Please try again."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts without accounts, so that the existence check below speaks of the
        // account made in this round.
        emulator("DELETE", QStringLiteral("/emulator/v1/projects/%1/accounts").arg(kProject));
        const QString uid = keepLinkedAccount({{"apple.com", appleIdToken("a-owner", "owner@example.com")}},
                                              "owner@example.com");
        auto browser = std::make_shared<vt::AppleFormPostBrowser>(c.answer);
        std::unique_ptr<accounts::AuthService> auth;
        // Built directly with an empty relay address, because appleService() would replace an
        // empty one with the edge service's.
        if (c.relay == QLatin1String("none")) {
            auth = vt::makeAuthService(vt::testCloudApp(authUrl(), m_store.baseUrl()), m_secrets, {}, {}, m_clock, {},
                                       browser);
        } else {
            auth = appleService(browser, QUrl(c.relay));
        }
        restore(*auth, uid);
        // No password is given, so the message can only come from the Apple step.
        EXPECT_EQ(vt::deletionText(auth->deleteAccount(std::nullopt)), c.text);
        EXPECT_TRUE(accountExists("owner@example.com"));
        ASSERT_TRUE(auth->currentUser());
        EXPECT_EQ(auth->currentUser()->uid, uid);
    }
}

// With both providers linked, one confirmation is enough and Google is the one asked. The first
// attempt fails at the token endpoint and the second succeeds on the same service.
TEST_F(AppleReauthenticationTest, GoogleGoesBeforeAppleAndIsSetUpOncePerRun)
{
    // Linked to both: the Google step confirms it and Apple is never asked.
    const QJsonObject claims{{"sub", "g-both"}, {"email", "both@example.com"}, {"email_verified", true}};
    const QString uid = keepLinkedAccount(
        {{"google.com", QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact))},
         {"apple.com", appleIdToken("a-both", "both@example.com")}},
        "both@example.com");

    auto browser = std::make_shared<vt::FakeBrowser>(approveGoogle());
    // Only the browser for Google is handed over. The relay is set all the same, so the Apple step
    // is not ruled out by a missing address.
    auto auth = vt::makeAuthService(vt::testCloudApp(authUrl(), m_store.baseUrl()), m_secrets, browser,
                                    m_google.baseUrl() + QStringLiteral("/token"), m_clock, relay());
    restore(*auth, uid);
    ASSERT_TRUE(auth->hasAppleProvider() && auth->hasGoogleProvider());

    // The first Google step sets the client up, also when it fails.
    m_google.setHandler([](const vt::StubRequest &) { return StubResponse::json({{"error", "invalid_grant"}}, 400); });
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(std::nullopt)),
              QStringLiteral("Google sign-in failed. Please try again."));
    // A static query, so it speaks for the whole process and not for this service alone.
    EXPECT_TRUE(accounts::AuthService::googleSignInInitialised());

    m_google.setHandler([](const vt::StubRequest &) { return googleTokenFor("g-both", "both@example.com"); });
    EXPECT_EQ(vt::deletionText(auth->deleteAccount(std::nullopt)), QString());
    EXPECT_FALSE(accountExists("both@example.com"));
    // Two attempts, one page each: the failed one did not open a second page, with Google or with
    // Apple.
    ASSERT_EQ(browser->opened().size(), 2);
    for (const QUrl &opened : browser->opened())
        EXPECT_EQ(opened.host(), QStringLiteral("accounts.example")) << "Google's page, never Apple's";
}

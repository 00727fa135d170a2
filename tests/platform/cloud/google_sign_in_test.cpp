// Google sign-in in the system browser: PKCE, the loopback redirect and the
// code exchange, with a stand-in browser and a stub token endpoint.
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "platform/cloud/google_sign_in.h"
#include "platform/cloud/pkce_pair.h"
#include "platform/net/network_http_client.h"
#include "tests/platform/cloud/fake_browser.h"
#include "tests/platform/cloud/stub_http_server.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;
using namespace std::chrono_literals;
using vt::FakeBrowser;
using vt::StubHttpServer;
using vt::StubResponse;

// Covers a fixed verifier with a known challenge, and then two generated pairs.
TEST(PkcePair, MatchesTheStandardsExampleAndDrawsFreshVerifiers)
{
    // Worked out apart: printf %s VERIFIER | openssl dgst -sha256 -binary | base64 | tr '+/' '-_' | tr -d =
    EXPECT_EQ(cloud::PkcePair::challengeOf("dBjftJeZ4CVP-mJ92K9qpmeZ-8e0ctuiKj8rJvjhqRw"),
              "0AgP6v-kgC2Y697eFXHzjmUmncv9h-I73VZmef0B6Bw");
    const cloud::PkcePair a = cloud::PkcePair::generate();
    const cloud::PkcePair b = cloud::PkcePair::generate();
    EXPECT_NE(a.verifier, b.verifier);
    // The characters and the length of 43 to 128 that PKCE allows for a verifier.
    static const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    EXPECT_TRUE(unreserved.match(QString::fromLatin1(a.verifier)).hasMatch()) << a.verifier.toStdString();
    // Ties the two halves of a generated pair together; a challenge made from some other verifier
    // would be turned down at the exchange.
    EXPECT_EQ(a.challenge, cloud::PkcePair::challengeOf(a.verifier));
}

namespace {

QUrlQuery queryOf(std::initializer_list<std::pair<QString, QString>> items)
{
    QUrlQuery query;
    for (const auto &[key, value] : items)
        query.addQueryItem(key, value);
    return query;
}

// Builds sign-in flows whose browser is a FakeBrowser and whose token endpoint is a local stub.
// The framework makes a new fixture for each test, so recorded requests and replaced handlers do
// not carry over.
class GoogleSignInTest : public ::testing::Test
{
protected:
    // The authorization endpoint is never contacted: FakeBrowser only reads the query of that
    // address and then visits the redirect address in it. The limit of 3 s is what ends a sign-in
    // to which no browser comes back.
    cloud::GoogleSignIn signIn(std::shared_ptr<FakeBrowser> browser, QString clientId = QStringLiteral("client-1"))
    {
        cloud::GoogleSignIn::Settings settings;
        settings.clientId = clientId;
        settings.authorizationEndpoint = QUrl(QStringLiteral("https://accounts.example/auth"));
        settings.tokenEndpoint = QUrl(m_tokenEndpoint.baseUrl() + QStringLiteral("/token"));
        settings.browserLimit = 3s;
        return cloud::GoogleSignIn(settings, net::NetworkHttpClient::create(), std::move(browser));
    }

    // Comes back with a code under the right state.
    static FakeBrowser::Script approve()
    {
        // The state is made up by the flow, so it can be read only when the script runs with the
        // opened address. The code holds '/', '+' and '=', which have meanings of their own in
        // queries and forms.
        return [](const QUrl &opened) -> QList<QPair<QString, QUrlQuery>> {
            return {{"/", queryOf({{"state", FakeBrowser::stateOf(opened)}, {"code", "4/code+with/odd=chars"}})}};
        };
    }

    // Gives the code of the GoogleSignInError that ended the flow, or "no error" after a success,
    // so that an unexpected success shows up as a readable mismatch.
    QString errorCodeOf(cloud::GoogleSignIn flow)
    {
        try {
            vt::blockingWait(flow.authenticate());
        } catch (const cloud::GoogleSignInError &error) {
            return error.code();
        }
        return QStringLiteral("no error");
    }

    // By default the exchange succeeds; tests that need another answer replace the handler before
    // they start the flow.
    StubHttpServer m_tokenEndpoint{[](const vt::StubRequest &) {
        return StubResponse::json({{"id_token", "google-id-token"}, {"access_token", "a"}});
    }};
};

}  // namespace

TEST_F(GoogleSignInTest, ExchangesTheCodeWithTheVerifierOfTheChallengeSent)
{
    // Before the real answer: a visit with a forged state and one to another
    // path. Both are turned away and the sign-in keeps waiting.
    auto browser = std::make_shared<FakeBrowser>([](const QUrl &opened) -> QList<QPair<QString, QUrlQuery>> {
        return {{"/", queryOf({{"state", "forged"}, {"code", "evil"}})},
                {"/favicon.ico", {}},
                {"/", queryOf({{"state", FakeBrowser::stateOf(opened)}, {"code", "4/code+with/odd=chars"}})}};
    });
    const cloud::GoogleAccount account = vt::blockingWait(signIn(browser).authenticate());
    EXPECT_EQ(account.idToken, QStringLiteral("google-id-token"));
    // One status per visit, in order: 400 for the forged state, 404 for the other path and 200 for
    // the real answer.
    EXPECT_EQ(browser->statuses(), (QList<int>{400, 404, 200}));

    const QUrlQuery sent = browser->lastQuery();
    EXPECT_EQ(sent.queryItemValue("client_id"), QStringLiteral("client-1"));
    EXPECT_EQ(sent.queryItemValue("response_type"), QStringLiteral("code"));
    EXPECT_EQ(sent.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    EXPECT_TRUE(sent.queryItemValue("scope", QUrl::FullyDecoded).split(' ').contains("openid"));
    // Kept for the comparison below, because the exchange has to repeat the redirect address that
    // the authorization request named.
    const QUrl redirect(sent.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(redirect.scheme(), QStringLiteral("http"));

    // A single exchange also shows that the forged visit's code was never sent on.
    ASSERT_EQ(m_tokenEndpoint.requests().size(), 1);
    const vt::StubRequest &exchange = m_tokenEndpoint.requests()[0];
    const QUrlQuery form(QString::fromUtf8(exchange.body));
    EXPECT_EQ(exchange.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.queryItemValue("grant_type"), QStringLiteral("authorization_code"));
    // The code must arrive exactly as the browser delivered it, having been decoded from one query
    // and encoded into another.
    EXPECT_EQ(form.queryItemValue("code", QUrl::FullyDecoded), QStringLiteral("4/code+with/odd=chars"));
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect.toString());
    EXPECT_FALSE(form.hasQueryItem("client_secret")) << "none is set in this build";
    const QByteArray verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1();
    // The core of PKCE: hashing the verifier sent with the exchange must give the challenge sent
    // earlier through the browser. A flow that drew a second pair in between would fail here.
    EXPECT_EQ(cloud::PkcePair::challengeOf(verifier), sent.queryItemValue("code_challenge").toLatin1());
}

TEST_F(GoogleSignInTest, EndsWithTheRightErrorWhenItCannotComplete)
{
    // Only access_denied, the user's own refusal, counts as canceled; the server_error in the next
    // case ends as plain failed.
    auto cancel = std::make_shared<FakeBrowser>([](const QUrl &opened) -> QList<QPair<QString, QUrlQuery>> {
        return {{"/", queryOf({{"state", FakeBrowser::stateOf(opened)}, {"error", "access_denied"}})}};
    });
    EXPECT_EQ(errorCodeOf(signIn(cancel)), QStringLiteral("canceled"));

    auto otherError = std::make_shared<FakeBrowser>([](const QUrl &opened) -> QList<QPair<QString, QUrlQuery>> {
        return {{"/", queryOf({{"state", FakeBrowser::stateOf(opened)}, {"error", "server_error"}})}};
    });
    EXPECT_EQ(errorCodeOf(signIn(otherError)), QStringLiteral("failed"));

    // With opens set to false, open() reports failure and its script never runs.
    auto noBrowser = std::make_shared<FakeBrowser>(approve(), false);
    EXPECT_EQ(errorCodeOf(signIn(noBrowser)), QStringLiteral("no-browser"));

    auto unused = std::make_shared<FakeBrowser>(approve());
    EXPECT_EQ(errorCodeOf(signIn(unused, QString())), QStringLiteral("not-configured"));
    // A missing client id has to be noticed before the browser is sent anywhere.
    EXPECT_TRUE(unused->opened().isEmpty());

    // The user closed the tab: nothing comes back within the limit.
    auto silent = std::make_shared<FakeBrowser>();
    // An empty script makes open() succeed without any visit, so this case takes the full 3 s
    // limit.
    EXPECT_EQ(errorCodeOf(signIn(silent)), QStringLiteral("timed-out"));

    // Here the browser's part goes well and the exchange is what fails: the approved code is
    // answered with a 400.
    m_tokenEndpoint.setHandler([](const vt::StubRequest &) {
        return StubResponse::json({{"error", "invalid_grant"}}, 400);
    });
    EXPECT_EQ(errorCodeOf(signIn(std::make_shared<FakeBrowser>(approve()))), QStringLiteral("failed"));
}

// A token answer without an id_token does not make the flow throw, so whoever uses the account has
// to check idToken for emptiness.
TEST_F(GoogleSignInTest, AnExchangeWithoutAnIdTokenGivesAnEmptyOne)
{
    m_tokenEndpoint.setHandler([](const vt::StubRequest &) { return StubResponse::json({{"access_token", "a"}}); });
    EXPECT_TRUE(vt::blockingWait(signIn(std::make_shared<FakeBrowser>(approve())).authenticate()).idToken.isEmpty());
}

// The authentication service's REST errors and transport failures as the
// account code sees them.
#include <QTcpServer>

#include <gtest/gtest.h>

#include "platform/cloud/auth_error.h"
#include "platform/cloud/auth_rest_call.h"
#include "platform/net/network_http_client.h"
#include "tests/platform/cloud/stub_http_server.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;
using namespace std::chrono_literals;
using vt::StubHttpServer;
using vt::StubResponse;

// Text before " : " selects the code and text after it becomes the message: "QUOTA_EXCEEDED :
// Exceeded quota" gives quota-exceeded with "Exceeded quota". A service code without such detail
// yields either an empty message or a fixed sentence, depending on the code. Text that matches
// nothing becomes internal-error and is kept whole as the message.
TEST(AuthErrorFromRest, MapsTheServiceCodesAndKeepsTheirDetail)
{
    struct Case
    {
        const char *rest;
        const char *code;
        const char *message;
    };
    const Case cases[] = {
        {"EMAIL_EXISTS", "email-already-in-use", ""},
        {"WEAK_PASSWORD : Password should be at least 6 characters", "weak-password",
         "Password should be at least 6 characters"},
        {"INVALID_EMAIL", "invalid-email", ""},
        {"MISSING_PASSWORD", "missing-password", "Enter your password."},
        {"EMAIL_NOT_FOUND", "user-not-found", ""},
        {"INVALID_PASSWORD", "wrong-password", ""},
        // What the service says for both wrong password and unknown address
        // when it protects against address enumeration.
        {"INVALID_LOGIN_CREDENTIALS", "invalid-credential", ""},
        {"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled", "too-many-requests",
         "Access to this account has been temporarily disabled"},
        {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login", ""},
        {"USER_DISABLED", "user-disabled", "This account has been disabled."},
        {"INVALID_REFRESH_TOKEN", "invalid-user-token", "Please sign in again."},
        {"TOKEN_EXPIRED", "user-token-expired", "Please sign in again."},
        {"QUOTA_EXCEEDED : Exceeded quota", "quota-exceeded", "Exceeded quota"},
        {"API key not valid. Please pass a valid API key.", "invalid-api-key",
         "API key not valid. Please pass a valid API key."},
        // Prose from something other than the service is no code.
        {"<html>Bad gateway</html>", "internal-error", "<html>Bad gateway</html>"},
        {"", "internal-error", ""},
    };
    // The raw service text doubles as the row's name in a failure.
    for (const Case &c : cases) {
        const cloud::AuthError error = cloud::authErrorFromRest(QString::fromUtf8(c.rest));
        EXPECT_EQ(error.code(), QString::fromUtf8(c.code)) << c.rest;
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.rest;
    }
}

// The message must come out at exactly 200 characters from a detail of 5000, so a long server
// reply cannot flow unbounded into whatever displays it.
TEST(AuthErrorFromRest, CutsLongServerText)
{
    const QString detail(5000, QLatin1Char('x'));
    EXPECT_EQ(cloud::authErrorFromRest(QStringLiteral("SOMETHING : ") + detail).message().size(), 200);
}

namespace {

// Runs the call to its end and hands back the AuthError it threw, so that callers can compare
// codes. Only AuthError is caught: a failure that escapes as another type passes through and fails
// the test, which is what the tests of transport errors rely on.
cloud::AuthError callExpectingError(const QUrl &url, std::chrono::milliseconds deadline = 5s)
{
    try {
        vt::blockingWait(
            cloud::callAuthRest(net::NetworkHttpClient::create(), url, "application/json", "{}", deadline));
    } catch (const cloud::AuthError &error) {
        return error;
    }
    // ADD_FAILURE does not leave the function, so a placeholder error follows. Its code "none"
    // matches no expected code, and the caller's own comparison then fails too and names the case.
    ADD_FAILURE() << "the call succeeded";
    return cloud::AuthError(QStringLiteral("none"));
}

}  // namespace

TEST(CallAuthRest, TurnsEveryKindOfFailureIntoAnAuthError)
{
    struct Case
    {
        const char *name;
        StubResponse response;
        const char *code;
    };
    // The answer itself is valid JSON; what makes it fail is the 3 s delay against the 500 ms
    // deadline given in the loop.
    StubResponse late = StubResponse::json({});
    late.delay = 3s;
    // Neither this body nor the next is JSON, and both must end as internal-error whatever the
    // status. A reply that did arrive is thereby kept apart from network-request-failed, which
    // stands for no usable connection or no answer in time.
    StubResponse html;
    html.status = 502;
    html.body = "<html>upstream</html>";
    StubResponse okButNotJson;
    okButNotJson.body = "not json";
    const Case cases[] = {
        {"the service's error", StubResponse::restError(QStringLiteral("EMAIL_EXISTS")), "email-already-in-use"},
        {"a dropped connection", StubResponse::dropped(), "network-request-failed"},
        {"an answer after the deadline", late, "network-request-failed"},
        {"a gateway's page", html, "internal-error"},
        {"a 200 that is not JSON", okButNotJson, "internal-error"},
    };
    for (const Case &c : cases) {
        // A fresh server for each case. Its handler refers to c, which outlives it because the
        // server goes at the end of the iteration.
        StubHttpServer server([&](const vt::StubRequest &) { return c.response; });
        EXPECT_EQ(callExpectingError(QUrl(server.baseUrl() + "/x"), 500ms).code(), QString::fromUtf8(c.code)) << c.name;
    }

    // Nobody listening at all.
    QTcpServer closed;
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves a port
    // number on which a connection should be refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Has to be read before close(), as a server that is not listening reports port 0.
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(callExpectingError(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port))).code(),
              cloud::auth_codes::kNetworkRequestFailed);
}

// The stub sends the request body back as a JSON string, so one comparison shows both that the
// body went out unchanged and that the answer was parsed.
TEST(CallAuthRest, ReturnsTheAnswerOfASuccess)
{
    StubHttpServer server([](const vt::StubRequest &request) {
        return StubResponse::json({{QStringLiteral("echo"), QString::fromUtf8(request.body)}});
    });
    const QJsonObject answer = vt::blockingWait(cloud::callAuthRest(
        net::NetworkHttpClient::create(), QUrl(server.baseUrl() + "/x"), "application/json", R"({"a":1})"));
    EXPECT_EQ(answer.value("echo").toString(), QStringLiteral(R"({"a":1})"));
    // Stops the test here if the count is wrong, since the next lines index the first request.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].header("content-type"), "application/json");
}

// The relay that takes Sign in with Apple's form post and sends the browser on
// to the app's loopback listener, against the real velmarine-edge binary.

#include "tests/edge/edge_process.h"
#include "tests/edge/edge_test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmarine::edge::test {
namespace {

// Base64url carries 6 bits a character, so 256 bits need 43 of them; 42 and 44 are refused further
// down.
const std::string kNonce(43, 'n');  // 32 bytes in base64url
// The part before the dot becomes the port of the redirect; only the part after it goes on to the
// app as its state.
const std::string kState = "49152." + kNonce;
// Three parts split by dots. The last one holds - and _, which base64url uses in place of + and /.
const std::string kIdToken = "eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJhIn0.c2ln-_x";
// Holds a dot, a dash and an underscore, so the redirect has to carry these through unchanged.
const std::string kCode = "c0de.A-b_9";
const std::map<std::string, std::string> kForm{{"Content-Type", "application/x-www-form-urlencoded"}};

HttpReply post(uint16_t port, const std::string &body, const std::map<std::string, std::string> &headers = kForm)
{
    return httpRequest(port, "POST", "/auth/apple/relay", body, headers);
}

class EdgeAppleRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EdgeProcess::Options options;
        // EdgeProcess turns the access log off unless the arguments name one, and the log test
        // needs the file.
        options.args = {"--access-log", m_dir.filePath("access.log")};
        m_edge = std::make_unique<EdgeProcess>(options);
        ASSERT_TRUE(m_edge->started());
    }

    // Declared before m_edge so that the folder is removed only after the process writing its log
    // has ended.
    QTemporaryDir m_dir;
    std::unique_ptr<EdgeProcess> m_edge;
};

TEST_F(EdgeAppleRelayTest, SendsTheBrowserToTheLoopbackPortOfTheState)
{
    struct Case
    {
        const char *name;
        std::string body;
        std::string location;
    };
    // The redirect has a fixed order of state, code and id_token: the second case posts the state
    // last and still expects it first. In the last case %2E decodes to the dot, and 65535 is the
    // highest port there is.
    const std::vector<Case> cases{
        {"code and token", "state=" + kState + "&code=" + kCode + "&id_token=" + kIdToken,
         "http://127.0.0.1:49152/?state=" + kNonce + "&code=" + kCode + "&id_token=" + kIdToken},
        {"the user's name and address are dropped",
         "code=" + kCode + "&id_token=" + kIdToken + "&state=" + kState
             + "&user=%7B%22email%22%3A%22ana%40example.org%22%7D",
         "http://127.0.0.1:49152/?state=" + kNonce + "&code=" + kCode + "&id_token=" + kIdToken},
        {"a code without token reaches the app, which reports it", "state=" + kState + "&code=" + kCode,
         "http://127.0.0.1:49152/?state=" + kNonce + "&code=" + kCode},
        {"cancelled", "state=" + kState + "&error=user_cancelled_authorize",
         "http://127.0.0.1:49152/?state=" + kNonce + "&error=user_cancelled_authorize"},
        {"percent-encoded state", "state=65535%2E" + kNonce + "&code=" + kCode,
         "http://127.0.0.1:65535/?state=" + kNonce + "&code=" + kCode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = post(m_edge->port(), c.body);
        // A 303 makes the browser fetch the location with GET, so the form is not posted a second
        // time to the app's listener.
        EXPECT_EQ(reply.status, 303);
        EXPECT_EQ(reply.header("location"), c.location);
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_EQ(reply.header("referrer-policy"), "no-referrer");
    }
    // The media type has to match whatever its letter case and with a parameter after it.
    const HttpReply charset = post(m_edge->port(), "state=" + kState + "&code=" + kCode,
                                   {{"Content-Type", "Application/X-WWW-Form-Urlencoded; charset=UTF-8"}});
    EXPECT_EQ(charset.status, 303);
}

TEST_F(EdgeAppleRelayTest, RefusesAnythingButAWellFormedAnswer)
{
    // A valid code to append, so that in the cases about the state nothing else can cause the
    // refusal.
    const std::string good = "&code=" + kCode;
    struct Case
    {
        const char *name;
        std::string body;
    };
    // Each body departs from a good one in one respect. The nonce with %2F decodes to 42 letters
    // and a slash: the length of 43 is right and only the character is wrong. The code with %26
    // decodes to one holding an ampersand, which would add a parameter of its own if copied into
    // the redirect as it is. The plus in c+d is a form's space, and the long body has nine fields.
    const std::vector<Case> cases{
        {"no state", "code=" + kCode},
        {"state without port", "state=" + kNonce + good},
        {"a privileged port", "state=80." + kNonce + good},
        {"a port beyond range", "state=65536." + kNonce + good},
        {"a leading zero", "state=049152." + kNonce + good},
        {"a host in the state", "state=evil.example:443." + kNonce + good},
        {"a short nonce", "state=49152." + std::string(42, 'n') + good},
        {"a long nonce", "state=49152." + std::string(44, 'n') + good},
        {"a nonce outside base64url", "state=49152." + std::string(42, 'n') + "%2F" + good},
        {"no code and no error", "state=" + kState},
        {"a code with a query of its own", "state=" + kState + "&code=c%26redirect%3Dhttp://evil"},
        {"a code with a space", "state=" + kState + "&code=c+d"},
        {"a token that is not a JWT", "state=" + kState + good + "&id_token=abc"},
        {"a token with a slash", "state=" + kState + good + "&id_token=a.b/c.d"},
        {"an error with markup", "state=" + kState + "&error=%3Cb%3E"},
        {"a field twice", "state=" + kState + good + good},
        {"a broken escape", "state=" + kState + "&code=%G1"},
        {"a field without value", "state=" + kState + good + "&id_token"},
        {"too many fields", "state=" + kState + good + "&a=1&b=2&c=3&d=4&e=5&f=6&g=7"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = post(m_edge->port(), c.body);
        EXPECT_EQ(reply.status, 400);
        // A refusal must not carry a redirect target, or the browser could still be sent on.
        EXPECT_TRUE(reply.header("location").empty());
        EXPECT_EQ(reply.body.find("evil"), std::string::npos) << "nothing of the post is echoed";
    }
    // The same body passes as a form, so the content type alone causes this refusal.
    EXPECT_EQ(post(m_edge->port(), "state=" + kState + good, {{"Content-Type", "application/json"}}).status, 400);
    // Good values in the query do not help: the method is refused, and Allow names the one to use.
    const HttpReply get = httpRequest(m_edge->port(), "GET", "/auth/apple/relay?state=" + kState + good);
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.header("allow"), "POST");
}

TEST_F(EdgeAppleRelayTest, LogsNothingOfThePost)
{
    post(m_edge->port(), "state=" + kState + "&code=" + kCode + "&id_token=" + kIdToken);
    // %20 decodes to a space, which makes the code invalid. This covers the refusing path, with
    // kCode still inside the post.
    post(m_edge->port(), "state=" + kState + "&code=bad%20" + kCode);
    // Ends the process before reading, so that both the file and standard error hold what it wrote
    // up to its exit.
    EXPECT_EQ(m_edge->terminate(), 0);

    QFile file(m_dir.filePath("access.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the access log and standard error together, so a value that leaked into either one
    // fails the test.
    const QString log = QString::fromUtf8(file.readAll()) + m_edge->standardError();
    const QStringList lines = log.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter(" POST /auth/apple/relay 303 ").size(), 1) << log.toStdString();
    EXPECT_EQ(lines.filter(" POST /auth/apple/relay 400 ").size(), 1) << log.toStdString();
    // The nonce is searched for without its port, so it is found even where the state was logged
    // in pieces.
    for (const std::string &secret : {kNonce, kCode, kIdToken})
        EXPECT_FALSE(log.contains(QString::fromStdString(secret))) << secret;
}

}  // namespace
}  // namespace velmarine::edge::test

// ICE list, announcements, bug reports, the invite page, the access log and
// shutdown of the real velmarine-edge binary.

#include "tests/edge/edge_process.h"
#include "tests/edge/edge_test_util.h"

#include <QFile>
#include <QMessageAuthenticationCode>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace velmarine::edge::test {
namespace {

// Covers the server's side services by preparing files or flags, starting the real process,
// sending requests and then checking what comes back and what is left behind: replies, an SQLite
// file, an access log and standard error. Input files are written before the start, except where a
// test changes one to see it read again. The logs are read only after terminate(), when the
// process can add nothing more. Where expiry times, stored times or rate budgets matter, the clock
// stands still so that values can be compared exactly.
void writeFile(const QString &path, const std::string &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
}

// For checks that need only the body. A reply that isn't JSON gives a discarded value instead of
// an exception from the parser.
Json getJson(uint16_t port, const std::string &target)
{
    return Json::parse(httpRequest(port, "GET", target).body, nullptr, false);
}

// One bad item must not cost the good ones around it, and an edit of the file must show without a
// restart.
TEST(EdgeAnnouncementsTest, DropsBadItemsAndRereadsTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("announcements.json");
    // Only the first and the last item are good. The six between them each break one rule: an
    // empty id, a link that isn't https, a date as text, a title that is a number, a body of 4001
    // characters and an item that is no object.
    const Json items = Json::array({
        {{"id", "a1"},
         {"title", "New looks"},
         {"body", "Twelve new lower thirds."},
         {"linkUrl", "https://example.org/v"},
         {"linkLabel", "Watch"},
         {"createdAt", 1765000000000},
         {"extra", 1}},
        {{"id", ""}, {"title", "No id"}, {"createdAt", 1}},
        {{"id", "a3"}, {"title", "Plain link"}, {"linkUrl", "http://example.org"}, {"createdAt", 1}},
        {{"id", "a4"}, {"title", "Date as text"}, {"createdAt", "yesterday"}},
        {{"id", "a5"}, {"title", 5}, {"createdAt", 1}},
        {{"id", "a6"}, {"title", "Long"}, {"body", std::string(4001, 'b')}, {"createdAt", 1}},
        "not an object",
        {{"id", "a8"}, {"title", "Short"}, {"createdAt", 1765000000001}},
    });
    writeFile(file, Json{{"items", items}}.dump());
    EdgeProcess::Options options;
    options.args = {"--announcements", file};
    EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());

    const auto reply = httpRequest(edge.port(), "GET", "/api/announcements");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), "application/json");
    const Json served = Json::parse(reply.body)["items"];
    ASSERT_EQ(served.size(), 2u);
    // Comparing the whole text shows that the unknown key "extra" is gone and that nothing else
    // was changed.
    EXPECT_EQ(served[0].dump(),
              Json({{"id", "a1"},
                    {"title", "New looks"},
                    {"body", "Twelve new lower thirds."},
                    {"linkUrl", "https://example.org/v"},
                    {"linkLabel", "Watch"},
                    {"createdAt", 1765000000000}})
                  .dump());
    EXPECT_EQ(served[1]["id"], "a8");
    // A link left out of the file is served as an empty string, so clients find the key in either
    // case.
    EXPECT_EQ(served[1]["linkUrl"], "");

    // The process keeps running, and the very next request must already show the new content.
    writeFile(file, Json{{"items", Json::array({{{"id", "b1"}, {"title", "Changed"}, {"createdAt", 2}}})}}.dump());
    EXPECT_EQ(getJson(edge.port(), "/api/announcements")["items"].at(0)["id"], "b1");

    // A broken file while it is being edited keeps the last good list.
    writeFile(file, "{\"items\": [");
    EXPECT_EQ(getJson(edge.port(), "/api/announcements")["items"].at(0)["id"], "b1");
    // Stopped first, so that standard error is complete when it is read.
    edge.terminate();
    const QString log = edge.standardError();
    // The log counts items from 0: number 1 is the one with the empty id and number 6 the one that
    // is no object.
    EXPECT_TRUE(log.contains("announcement 1 dropped")) << log.toStdString();
    EXPECT_TRUE(log.contains("announcement 6 dropped")) << log.toStdString();
}

// The announcements file is optional; without the flag a client still gets a well-formed empty
// list.
TEST(EdgeAnnouncementsTest, NoFileMeansNoItems)
{
    EdgeProcess edge({});
    ASSERT_TRUE(edge.started());
    EXPECT_EQ(httpRequest(edge.port(), "GET", "/api/announcements").body, "{\"items\":[]}");
}

// Runs once without TURN and once with it. The static servers must be served either way, and the
// secret must show up in neither the reply nor the log.
TEST(EdgeIceTest, ServesStaticServersAndTimeLimitedTurnCredentials)
{
    const std::string secret = "s3cr3t-turn-key-for-tests";
    const Json config = {
        {"provider", "test-provider"},
        {"iceServers", Json::array({{{"urls", Json::array({"stun:stun.example.org:3478"})}}})},
        {"turn", {{"urls", Json::array({"turn:turn.example.org:3478?transport=udp"})}, {"ttlSeconds", 3600}}},
    };
    for (const bool withTurn : {false, true}) {
        QTemporaryDir dir;
        Json fileConfig = config;
        if (!withTurn)
            fileConfig.erase("turn");
        writeFile(dir.filePath("ice.json"), fileConfig.dump());
        EdgeProcess::Options options;
        options.fakeClock = true;
        // Sending the access log to standard error lets the one search at the end cover both the
        // log lines and the server's own messages.
        options.args = {"--ice-config", dir.filePath("ice.json"), "--access-log", "stderr"};
        // The secret comes from the environment and not from the config file, which holds only the
        // urls and the lifetime.
        if (withTurn)
            options.env["VELMARINE_EDGE_TURN_SECRET"] = QString::fromStdString(secret);
        EdgeProcess edge(options);
        ASSERT_TRUE(edge.started());

        const auto reply = httpRequest(edge.port(), "GET", "/api/ice-servers");
        EXPECT_EQ(reply.status, 200);
        // The credentials expire, so no cache may keep a reply and serve it later.
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_EQ(reply.body.find(secret), std::string::npos);
        const Json body = Json::parse(reply.body);
        EXPECT_EQ(body["provider"], "test-provider");
        const Json servers = body["iceServers"];
        // The TURN entry is added after the static servers, which is why it is looked up at index
        // 1 below.
        ASSERT_EQ(servers.size(), withTurn ? 2u : 1u);
        EXPECT_EQ(servers[0]["urls"][0], "stun:stun.example.org:3478");
        if (withTurn) {
            const std::string username = servers[1]["username"];
            const auto colon = username.find(':');
            ASSERT_NE(colon, std::string::npos);
            // The username begins with its expiry time in seconds, followed by a colon. With the
            // clock at 1800000000000 ms and a lifetime of 3600 s, that is 1800003600.
            EXPECT_EQ(std::stoll(username.substr(0, colon)), edge.clockMs() / 1000 + 3600);
            // The password is the HMAC-SHA1 of the full username, keyed with the secret and
            // written in base64. A TURN server that holds the same secret can recompute it without
            // asking this one. The hash function takes the message first and the key second;
            // swapping them gives another result.
            const QByteArray expected = QMessageAuthenticationCode::hash(
                QByteArray::fromStdString(username), QByteArray::fromStdString(secret), QCryptographicHash::Sha1);
            EXPECT_EQ(servers[1]["credential"], expected.toBase64().toStdString());
            // The clock stands still, so both usernames have the same expiry time and the
            // difference must come from the part after the colon.
            EXPECT_NE(
                servers[1]["username"],
                Json::parse(httpRequest(edge.port(), "GET", "/api/ice-servers").body)["iceServers"][1]["username"])
                << "every reply gets its own username";
        }
        edge.terminate();
        EXPECT_FALSE(edge.standardError().contains(QString::fromStdString(secret)));
    }
}

// TURN urls without a secret can't yield credentials, so the server must refuse to start instead
// of serving a list that fails later. The exit code is 1 here, while a bad flag gives 2.
TEST(EdgeIceTest, RefusesToStartWithTurnButNoSecret)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("ice.json"), R"({"turn": {"urls": ["turn:turn.example.org:3478"]}})");
    EdgeProcess::Options options;
    options.args = {"--ice-config", dir.filePath("ice.json")};
    EdgeProcess edge(options);
    EXPECT_FALSE(edge.started());
    EXPECT_EQ(edge.terminate(), 1);
    EXPECT_TRUE(edge.standardError().contains("no TURN secret"));
}

// The key must be present with an empty array. A missing key would read as null and fail the
// comparison.
TEST(EdgeIceTest, WithoutConfigTheListIsEmpty)
{
    EdgeProcess edge({});
    ASSERT_TRUE(edge.started());
    EXPECT_EQ(getJson(edge.port(), "/api/ice-servers")["iceServers"], Json::array());
}

// The clock stands still, so nothing refills and each test can have exactly two reports accepted.
// Keep that in mind when adding a post to one of these tests.
class EdgeBugReportTest : public ::testing::Test
{
protected:
    // The lambda is there because a member initializer has to be a single expression, while the
    // options are set step by step.
    EdgeProcess edge{[] {
        EdgeProcess::Options options;
        options.fakeClock = true;
        options.args = {"--rate-report", "0.001,2"};
        return options;
    }()};

    HttpReply report(const Json &body) { return httpRequest(edge.port(), "POST", "/api/bug-report", body.dump()); }

    // The spaces around the message and the email are deliberate: the storage test expects them to
    // be trimmed.
    static Json validReport()
    {
        return {{"message", "  The camera froze after joining.  "},
                {"email", " ana@example.org "},
                {"app", "linux"},
                {"version", "1.0.5"},
                {"system", "Debian GNU/Linux 12"}};
    }
};

// Looks into the database directly, since the reply says only that the report was taken. This ties
// the test to the file name, the table and the column names.
TEST_F(EdgeBugReportTest, StoresTheReportInSqlite)
{
    ASSERT_TRUE(edge.started());
    const auto reply = report(validReport());
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"ok\":true}");

    const std::string file = (edge.dataDir() + "/bug-reports.sqlite3").toStdString();
    struct stat info
    { };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Reports hold email addresses, so only the owner of the file may read or write it. The mask
    // removes the file type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    sqlite3 *db = nullptr;
    // A second, read-only connection, opened while the server is still running and has the report
    // already stored.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *row = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT id, received_at_ms, client_hash, message, email, app, version, system"
                                 " FROM bug_reports",
                                 -1, &row, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    const auto text = [&row](int column) {
        return std::string(reinterpret_cast<const char *>(sqlite3_column_text(row, column)));
    };
    EXPECT_GT(sqlite3_column_int64(row, 0), 0);
    // The received time comes from the test clock, so it can be compared exactly.
    EXPECT_EQ(sqlite3_column_int64(row, 1), edge.clockMs());
    // The client is stored as a hash of 64 characters, and its address must not appear in it.
    EXPECT_EQ(text(2).size(), 64u);
    EXPECT_EQ(text(2).find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(text(3), "The camera froze after joining.");
    EXPECT_EQ(text(4), "ana@example.org");
    EXPECT_EQ(text(5), "linux");
    EXPECT_EQ(text(6), "1.0.5");
    EXPECT_EQ(text(7), "Debian GNU/Linux 12");
    // No second row: one request stores one report.
    EXPECT_EQ(sqlite3_step(row), SQLITE_DONE);
    sqlite3_finalize(row);
    // SQLite records WAL mode in the database file itself, so this separate connection can see
    // what the server set.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &row, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    EXPECT_EQ(text(0), "wal");
    // Each statement is finalized before the close, because sqlite3_close refuses to close a
    // connection that still has open statements.
    sqlite3_finalize(row);
    sqlite3_close(db);
}

// The texts are compared word for word because the user gets to read them. Changing one in the
// server means changing it here as well.
TEST_F(EdgeBugReportTest, RefusesBadReportsWithATextForTheUser)
{
    ASSERT_TRUE(edge.started());
    // Replaces a single key of a fresh valid report, so each case has just one fault.
    const auto with = [](const char *key, Json value) {
        Json body = validReport();
        body[key] = std::move(value);
        return body;
    };
    // The first message has 15 characters but only 9 after trimming, so length is measured on the
    // trimmed text. Faults the user can correct get their own text; a wrong type or an overlong
    // system field gets the general one.
    const std::vector<std::pair<Json, std::string>> cases = {
        {with("message", "   123456789   "), "Please describe the problem in at least 10 characters."},
        {with("message", std::string(4001, 'm')), "Please keep the description under 4000 characters."},
        {with("email", "ana@example"), "That email address does not look right. You can also leave it empty."},
        {with("message", 42), "The report could not be read."},
        {with("system", std::string(201, 's')), "The report could not be read."},
    };
    for (const auto &[body, error] : cases) {
        const auto reply = report(body);
        EXPECT_EQ(reply.status, 400) << body.dump().substr(0, 80);
        EXPECT_EQ(Json::parse(reply.body, nullptr, false).value("error", ""), error);
    }
    EXPECT_EQ(httpRequest(edge.port(), "POST", "/api/bug-report", "not json").status, 400);
    // Six reports were refused before this one and the budget is two, so refused reports must not
    // use it up. This report and the next take both places.
    EXPECT_EQ(report(with("message", "1234567890")).status, 200) << "ten characters are enough";
    EXPECT_EQ(report(with("email", "")).status, 200) << "no e-mail is fine";
}

// The burst is 2, so the third valid report is refused, with a text meant for the user.
TEST_F(EdgeBugReportTest, LimitsReportsPerNetwork)
{
    ASSERT_TRUE(edge.started());
    EXPECT_EQ(report(validReport()).status, 200);
    EXPECT_EQ(report(validReport()).status, 200);
    const auto refused = report(validReport());
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(Json::parse(refused.body).value("error", ""),
              "Too many reports from this network. Please try again later.");
}

// The invite link carries the guest's address in its query, and the page must show the code
// without repeating any of that query.
TEST(EdgeJoinPageTest, ShowsTheEscapedCodeAndNeverTheGuest)
{
    EdgeProcess edge({});
    ASSERT_TRUE(edge.started());
    const auto page = httpRequest(edge.port(), "GET", "/join/K7QM2X?guest=ana%40example.org");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.header("referrer-policy"), "no-referrer");
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    // Only the start of the policy is fixed: nothing may load by default, and the server may add
    // exceptions after it.
    EXPECT_TRUE(page.header("content-security-policy").starts_with("default-src 'none'"));
    EXPECT_NE(page.body.find("K7QM2X"), std::string::npos);
    // This searches the whole page, so any word in its text that contains these three letters,
    // such as "manage", would fail the test too.
    EXPECT_EQ(page.body.find("ana"), std::string::npos);
    EXPECT_EQ(page.body.find("example.org"), std::string::npos);

    EXPECT_NE(httpRequest(edge.port(), "GET", "/join/VL-3051").body.find("VL-3051"), std::string::npos);
}

// The page follows the same code rule as the room endpoints but answers 404 where they answer 400.
TEST(EdgeJoinPageTest, AnythingButARoomCodeIsNotFound)
{
    EdgeProcess edge({});
    ASSERT_TRUE(edge.started());
    // Escaped markup, path steps, a zero byte, broken UTF-8, an invisible character, lower case,
    // codes too short and too long, an incomplete escape and no code at all.
    const std::vector<std::string> refused = {
        "%3Cscript%3Ealert(1)%3C%2Fscript%3E%22'",
        "..%2F..%2Fetc%2Fpasswd",
        "%00K7QM2X",
        "K7QM%C3%28",     // invalid UTF-8
        "K7QM%E2%80%8B",  // a zero-width space
        "k7qm2x",         // the app upper-cases the codes it makes and sends
        "K7Q",
        "K7QM2XK7QM2XK7QM2",  // 17 characters
        "K7QM%2",
        "",
    };
    for (const auto &code : refused) {
        const auto reply = httpRequest(edge.port(), "GET", "/join/" + code);
        EXPECT_EQ(reply.status, 404) << code;
        // The error page must not repeat the decoded path, or the markup in the first entry would
        // run in the browser.
        EXPECT_EQ(reply.body.find("<script>"), std::string::npos) << code;
        EXPECT_EQ(reply.body.find("passwd"), std::string::npos) << code;
    }
}

// Each of the three requests carries or omits something on purpose: a body with a marker text, a
// query with an email address, and a path that doesn't exist.
TEST(EdgeAccessLogTest, LogsOneLinePerRequestWithoutQueryOrBody)
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath("access.log");
    EdgeProcess::Options options;
    options.args = {"--access-log", logFile};
    EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());
    Json offer = validSignal("WEBRTC_OFFER");
    // A marker that is easy to search for; it must not turn up in the log.
    offer["sdp"]["sdp"] = "v=0 secret-sdp-text";
    postSignal(edge.port(), "LOGS", offer);
    httpRequest(edge.port(), "GET", "/join/LOGS?guest=ana%40example.org");
    httpRequest(edge.port(), "GET", "/missing");
    // The log is read after the process has ended, so every line is in the file by then.
    EXPECT_EQ(edge.terminate(), 0) << "SIGTERM stops it cleanly";

    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The empty part after the last line break is skipped, or it would count as a fourth line.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The count also requires that starting the server through EdgeProcess leaves no line of its
    // own in the log.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(" POST /api/room/LOGS 200 ")) << lines[0].toStdString();
    // The status follows the path directly, which leaves no place for the query between them.
    EXPECT_TRUE(lines[1].contains(" GET /join/LOGS 200 ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(" GET /missing 404 ")) << lines[2].toStdString();
    const QString all = lines.join('\n');
    EXPECT_FALSE(all.contains("guest"));
    EXPECT_FALSE(all.contains("secret-sdp-text"));
}

}  // namespace
}  // namespace velmarine::edge::test

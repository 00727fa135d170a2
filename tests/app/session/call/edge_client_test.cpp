// How the edge client builds its addresses and reads odd replies; the normal
// replies of the real edge service are read in room_call_edge_test.cpp.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include "app/session/call/edge_client.h"
#include "tests/app/session/scripted_http_client.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using testing::blockingWait;
using testing::ScriptedHttpClient;

TEST(EdgeClient, PutsTheRoomCodeIntoOnePathSegment)
{
    // Every request is refused because only the addresses matter here; the scripted client records
    // each request even so.
    const auto http = std::make_shared<ScriptedHttpClient>([](const auto &) { return ScriptedHttpClient::refused(); });
    // A room code may hold characters that have a meaning in a URL, so "/", "?", "#" and "%" must
    // come out percent-encoded. Left raw, the second code could resolve to the ICE endpoint
    // instead of a room. The percent sign itself is escaped too: "A B%20" becomes "A%20B%2520",
    // which decodes back to the same code.
    const std::vector<std::pair<QString, QString>> cases{
        {"ABCD42", "https://edge.example.org/api/room/ABCD42"},
        {"AB/../../api/ice-servers", "https://edge.example.org/api/room/AB%2F..%2F..%2Fapi%2Fice-servers"},
        {"AB?since=1#x", "https://edge.example.org/api/room/AB%3Fsince%3D1%23x"},
        {"A B%20", "https://edge.example.org/api/room/A%20B%2520"},
        {"ÄBÇD", "https://edge.example.org/api/room/%C3%84B%C3%87D"},
    };
    // A base with or without a trailing slash must give the same address, with no doubled or lost
    // slash.
    for (const QUrl &base : {QUrl("https://edge.example.org"), QUrl("https://edge.example.org/")}) {
        const EdgeClient client(http, base);
        for (const auto &[code, url] : cases)
            EXPECT_EQ(client.roomUrl(code).toString(QUrl::FullyEncoded).toStdString(), url.toStdString());
    }
    // A path in the base address stays in front of the API path, so the edge may be served below a
    // prefix.
    const EdgeClient prefixed(http, QUrl("http://127.0.0.1:8787/edge/"));
    EXPECT_EQ(prefixed.roomUrl("ABCD").toString(), "http://127.0.0.1:8787/edge/api/room/ABCD");

    // The cursor must follow the escaped code as a real query, while the slash inside the code
    // stays part of the segment.
    blockingWait(prefixed.poll("AB/CD", 1700000000000));
    EXPECT_EQ(http->requests().back().url.toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8787/edge/api/room/AB%2FCD?since=1700000000000");
}

TEST(EdgeClient, ReadsSignalsOnlyFromA200WithAnObject)
{
    struct Case
    {
        const char *what;
        net::HttpResponse response;
        // True once an HTTP reply of whatever status has come, so a 500 counts as a reply although
        // it yields no items.
        bool replied;
        int items;
    };
    const QByteArray two = R"({"signals":[{"type":"PEER_JOIN"},{"type":"PEER_LEAVE"}]})";
    const std::vector<Case> cases{
        {"200", ScriptedHttpClient::reply(200, two), true, 2},
        {"500 with signals", ScriptedHttpClient::reply(500, two), true, 0},
        {"204", ScriptedHttpClient::reply(204, ""), true, 0},
        {"no signals key", ScriptedHttpClient::reply(200, R"({"other":1})"), true, 0},
        {"signals not a list", ScriptedHttpClient::reply(200, R"({"signals":{"type":"PEER_JOIN"}})"), true, 0},
        {"a list body", ScriptedHttpClient::reply(200, R"([{"type":"PEER_JOIN"}])"), true, 0},
        {"not JSON", ScriptedHttpClient::reply(200, "<html>busy</html>"), true, 0},
        {"with a byte order mark", ScriptedHttpClient::reply(200, "\xEF\xBB\xBF" + two), true, 2},
        {"refused", ScriptedHttpClient::refused(), false, 0},
    };
    // Each case gets its own HTTP client, so requests().back() below can only be a request of that
    // case.
    for (const Case &c : cases) {
        const auto http = std::make_shared<ScriptedHttpClient>([&](const auto &) { return c.response; });
        const EdgeClient client(http, QUrl("http://edge.test"));
        const RoomReply poll = blockingWait(client.poll("ROOM", 0));
        EXPECT_EQ(poll.replied, c.replied) << c.what;
        EXPECT_EQ(poll.items.size(), c.items) << c.what;
        // A snapshot reads the body by the same rules as a poll, but goes out with its own
        // deadline and without a cursor.
        const RoomReply snapshot = blockingWait(client.snapshot("ROOM"));
        EXPECT_EQ(snapshot.items.size(), c.items) << c.what;
        EXPECT_EQ(http->requests().back().deadline, EdgeClient::kSnapshotDeadline);
        EXPECT_TRUE(http->requests().back().url.query().isEmpty());
    }
}

TEST(EdgeClient, ReadsNamesAsUtf8)
{
    // The bytes of the name, spelled out: the reply is UTF-8 whatever the locale.
    const QByteArray name = "Zo\xC3\xAB \xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x8E\x99";
    // The raw string is closed and reopened around the name, which puts its bytes into the JSON
    // unchanged.
    const QByteArray body = R"({"signals":[{"participant":{"name":")" + name + R"("}}]})";
    const auto http = std::make_shared<ScriptedHttpClient>([&](const auto &) {
        return ScriptedHttpClient::reply(200, body, {{"Content-Type", "application/json"}});
    });
    const RoomReply reply = blockingWait(EdgeClient(http, QUrl("http://edge.test")).poll("ROOM", 0));
    ASSERT_EQ(reply.items.size(), 1);
    // The last character lies outside the 16-bit range, so it must arrive as a surrogate pair.
    EXPECT_EQ(reply.items[0].toObject().value("participant").toObject().value("name").toString(),
              QString::fromUtf16(u"Zo\u00EB \u5C71\u7530 \U0001F399"));
}

TEST(EdgeClient, TakesAnyIceListWhateverTheStatus)
{
    struct Case
    {
        const char *what;
        net::HttpResponse response;
        int servers;  // -1: no list
    };
    // Each scripted reply below carries this header and the refused case has none, which is what
    // the date check in the loop relies on.
    const QList<QPair<QByteArray, QByteArray>> dated{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}};
    const std::vector<Case> cases{
        {"200",
         ScriptedHttpClient::reply(200, R"({"iceServers":[{"urls":["stun:a"]},{"urls":"turn:b"}],"provider":"p"})",
                                   dated),
         2},
        {"503 with a list", ScriptedHttpClient::reply(503, R"({"iceServers":[{"urls":["stun:a"]}]})", dated), 1},
        {"empty list", ScriptedHttpClient::reply(200, R"({"iceServers":[]})", dated), -1},
        {"only non-objects", ScriptedHttpClient::reply(200, R"({"iceServers":["stun:a",3]})", dated), -1},
        {"not a list", ScriptedHttpClient::reply(200, R"({"iceServers":{"urls":"stun:a"}})", dated), -1},
        {"refused", ScriptedHttpClient::refused(), -1},
    };
    for (const Case &c : cases) {
        const auto http = std::make_shared<ScriptedHttpClient>([&](const auto &) { return c.response; });
        const IceReply reply = blockingWait(EdgeClient(http, QUrl("http://edge.test")).iceServers());
        // A list that is empty or has no object in it must come back as no list at all (-1), not
        // as a list of size 0, so that a caller never replaces its servers with nothing.
        EXPECT_EQ(reply.iceServers ? int(reply.iceServers->size()) : -1, c.servers) << c.what;
        // The date is read from the reply's header even when the list in its body is rejected.
        EXPECT_EQ(reply.serverDateMs.has_value(), c.response.replied()) << c.what;
        EXPECT_EQ(http->requests().back().url.toString(), "http://edge.test/api/ice-servers");
    }
}

}  // namespace
}  // namespace velmarine::session

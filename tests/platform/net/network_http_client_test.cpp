/*
 * Drives the network HTTP client against loopback servers with fixed answers, and checks the
 * helpers for dates and JSON that go with it. Each client test builds a request, sends it while
 * blocking on the result, and looks at the outcome apart from the status: an error status is still
 * a reply, while a refused connection or a passed deadline is not. The helper tests are plain
 * calls without a server and concentrate on the input that must be turned down.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/net/json_numbers.h"
#include "platform/net/json_object_writer.h"
#include "platform/net/network_http_client.h"
#include "tests/platform/net/canned_http_server.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::net {
namespace {

using namespace std::chrono_literals;
using testing::blockingWait;
using testing::CannedHttpServer;

// The default deadline leaves ample time for a loopback answer; tests of the deadline pass a
// shorter one.
HttpRequest get(quint16 port, std::chrono::milliseconds deadline = 5s)
{
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/room/ABCD").arg(port));
    request.deadline = deadline;
    return request;
}

// Each call makes its own client, so no connection or state carries over from one request to the
// next.
HttpResponse sendNow(HttpRequest request)
{
    return blockingWait(NetworkHttpClient::create()->send(std::move(request)));
}

TEST(NetworkHttpClient, AnErrorStatusIsAReplyWithItsBody)
{
    const QByteArray body = R"({"error":"Could not store the report."})";
    for (const QByteArray &status :
         {QByteArray("500 Internal Server Error"), QByteArray("404 Not Found"), QByteArray("429 Too Many Requests")}) {
        CannedHttpServer server("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
                                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        const HttpResponse response = sendNow(get(server.port()));
        EXPECT_EQ(response.outcome, HttpResponse::Outcome::replied) << status.toStdString();
        // The expected code comes from the status line's first three characters: "404 Not Found"
        // gives 404.
        EXPECT_EQ(response.status, status.left(3).toInt());
        EXPECT_EQ(response.body, body);
    }
}

TEST(NetworkHttpClient, ARefusedConnectionIsNoReply)
{
    quint16 port = 0;
    {
        // Listening briefly finds a free port, and leaving the scope closes it, so the following
        // connection meets a port where nobody listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const HttpResponse response = sendNow(get(port));
    EXPECT_EQ(response.outcome, HttpResponse::Outcome::failed);
    EXPECT_FALSE(response.replied());
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.error.isEmpty());
}

TEST(NetworkHttpClient, TheDeadlineCoversTheWholeRequest)
{
    // One server never answers; the other keeps the connection busy with one byte
    // every 50 ms, which an inactivity timeout would never end.
    CannedHttpServer silent("", CannedHttpServer::Mode::silent);
    CannedHttpServer trickle("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, 'x'),
                             CannedHttpServer::Mode::trickle, 50ms);
    // The trickle takes 50 s: only the deadline ends it within blockingWait's limit.
    for (const quint16 port : {silent.port(), trickle.port()}) {
        // At one byte per 50 ms, about 8 bytes arrive in 400 ms, not even the whole status line.
        // The body is therefore empty for both servers.
        const HttpResponse response = sendNow(get(port, 400ms));
        EXPECT_EQ(response.outcome, HttpResponse::Outcome::timedOut);
        EXPECT_TRUE(response.body.isEmpty());
    }
}

TEST(NetworkHttpClient, PostsItsBodyWithItsHeadersAndReadsTheDate)
{
    CannedHttpServer server("HTTP/1.1 200 OK\r\nDate: Thu, 17 Dec 2026 04:57:17 GMT\r\n"
                            "Content-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}");
    HttpRequest request = get(server.port());
    request.method = "POST";
    request.contentType = "application/json";
    request.body = R"({"signal":{"type":"PEER_LEAVE"}})";
    request.headers = {{"Authorization", "Bearer abc"}};
    // The request is copied here, so its body can still be compared with what the server received.
    const HttpResponse response = sendNow(request);
    ASSERT_TRUE(response.replied());
    EXPECT_TRUE(server.lastRequest().startsWith("POST /api/room/ABCD HTTP/1.1\r\n"));
    EXPECT_TRUE(server.lastRequest().toLower().contains("content-type: application/json\r\n"));
    EXPECT_TRUE(server.lastRequest().contains("Authorization: Bearer abc\r\n"));
    // The server answers only after the declared content length has arrived, so the recorded
    // request is complete by now.
    EXPECT_TRUE(server.lastRequest().endsWith(request.body));
    EXPECT_EQ(response.header("date"), "Thu, 17 Dec 2026 04:57:17 GMT");
    EXPECT_EQ(response.serverDateMs(),
              QDateTime(QDate(2026, 12, 17), QTime(4, 57, 17), QTimeZone::utc()).toMSecsSinceEpoch());
}

TEST(HttpDate, ReadsOnlyTheFixedForm)
{
    EXPECT_EQ(parseHttpDateMs("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777000);
    // Surrounding spaces are accepted, and the epoch itself is a valid 0, distinct from the empty
    // result for unreadable text.
    EXPECT_EQ(parseHttpDateMs(" Thu, 01 Jan 1970 00:00:00 GMT "), 0);
    // Besides empty text, these are another zone name, the two older HTTP date forms, a day that
    // February lacks, an hour past 23, an unknown month and a letter inside the day.
    for (const char *bad :
         {"", "Sun, 06 Nov 1994 08:49:37 UTC", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
          "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT", "Sun, 06 Xyz 1994 08:49:37 GMT",
          "Sun, 6a Nov 1994 08:49:37 GMT"})
        EXPECT_FALSE(parseHttpDateMs(bad)) << bad;
}

TEST(JsonNumbers, OnlyFiniteWholeNumbersInRangeAreRead)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        QJsonValue value;
        std::optional<qint64> expected;
    };
    // The range is 0 to 10, so -1 and 11 fall just outside it. Text and booleans are refused
    // rather than converted: "3" does not count as 3.
    const std::vector<Case> cases{
        {QJsonValue(3), 3},
        {QJsonValue(0.0), 0},
        {QJsonValue(3.5), std::nullopt},
        {QJsonValue(-1), std::nullopt},
        {QJsonValue(11), std::nullopt},
        {QJsonValue(nan), std::nullopt},
        {QJsonValue(inf), std::nullopt},
        {QJsonValue(-inf), std::nullopt},
        {QJsonValue(1e300), std::nullopt},
        {QJsonValue(QStringLiteral("3")), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(integralInRange(c.value, 0, 10), c.expected) << c.value.toVariant().toString().toStdString();
    // Up to 2^53 a double holds every whole number exactly. The upper bound is inclusive, so the
    // value equal to it is read.
    EXPECT_EQ(integralInRange(QJsonValue(9007199254740992.0), 0, qint64(1) << 53), qint64(1) << 53);
    // 9.3e18 exceeds the largest qint64, about 9.22e18, so even the widest range must refuse it;
    // converting such a double to an integer is undefined.
    EXPECT_FALSE(
        integralInRange(QJsonValue(9.3e18), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()));
}

TEST(JsonObjectWriter, KeepsTheKeyOrderAndEscapesValues)
{
    const QByteArray json = JsonObjectWriter()
                                .add(QLatin1String("z"), QStringLiteral("a\"b\\c\n\x01"))
                                .add(QLatin1String("a"), 12)
                                .addWritten(QLatin1String("m"),
                                            JsonObjectWriter().add(QLatin1String("k"), true).finish())
                                .add(QLatin1String("n"), QJsonValue(QJsonValue::Null))
                                .add(QLatin1String("u"), QStringLiteral("é"))
                                .finish();
    EXPECT_EQ(json, QByteArray(R"({"z":"a\"b\\c\n\u0001","a":12,"m":{"k":true},"n":null,"u":"é"})"));
    // A writer without any members still gives a valid object.
    EXPECT_EQ(JsonObjectWriter().finish(), "{}");
}

}  // namespace
}  // namespace velmarine::net

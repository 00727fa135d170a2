/*
 * Turns room and ICE calls into HTTP requests and their responses into plain reply structs. Each
 * call builds its address and request and waits for the HTTP client; where a reply is read, a
 * failed request or an unreadable body shows up as missing data in the struct, not as an error
 * raised here. Polls and snapshots share one reader, while send() drops the response.
 */
#include "app/session/call/edge_client.h"

#include <QJsonDocument>

#include "build_settings.h"
#include "platform/net/endpoint_url.h"

namespace velmarine::session {

namespace {

// JSON is UTF-8; QJsonDocument reads nothing else, whatever the Content-Type says.
std::optional<QJsonObject> readObject(const net::HttpResponse &response)
{
    QByteArray body = response.body;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

net::HttpRequest getRequest(QUrl url, std::chrono::milliseconds deadline)
{
    net::HttpRequest request;
    request.url = std::move(url);
    request.deadline = deadline;
    return request;
}

RoomReply readRoomReply(const net::HttpResponse &response)
{
    RoomReply reply;
    reply.replied = response.replied();
    // A 404 returns with replied set and no items, which a caller can tell from an edge that did
    // not answer.
    if (!reply.replied || response.status != 200)
        return reply;
    if (const auto object = readObject(response))
        reply.items = object->value(QLatin1String("signals")).toArray();
    return reply;
}

}  // namespace

EdgeClient::EdgeClient(std::shared_ptr<net::HttpClient> http, QUrl baseUrl)
    : m_http(std::move(http))
    , m_base(std::move(baseUrl))
{
}

QUrl EdgeClient::defaultBaseUrl()
{
    return QUrl(QString::fromUtf8(build_settings::kEdgeBaseUrl));
}

QUrl EdgeClient::endpoint(const QByteArray &encodedPath) const
{
    return net::endpointUrl(m_base, encodedPath);
}

// A code of a/b?c becomes a%2Fb%3Fc.
QUrl EdgeClient::roomUrl(const QString &roomCode) const
{
    // Encoded as a segment, so a code can never reach another path or add a query.
    return endpoint("/api/room/" + QUrl::toPercentEncoding(roomCode));
}

QCoro::Task<RoomReply> EdgeClient::poll(QString roomCode, qint64 since) const
{
    // A shared copy in the coroutine's frame, so the HTTP client lives through the wait even if
    // this object goes; nothing after the wait reads a member.
    auto http = m_http;
    QUrl url = roomUrl(roomCode);
    url.setQuery(QStringLiteral("since=%1").arg(since));
    // Named, not built inside the co_await: g++ 12 destroys such temporaries twice.
    net::HttpRequest request = getRequest(url, kPollDeadline);
    const net::HttpResponse response = co_await http->send(std::move(request));
    co_return readRoomReply(response);
}

QCoro::Task<RoomReply> EdgeClient::snapshot(QString roomCode) const
{
    auto http = m_http;
    net::HttpRequest request = getRequest(roomUrl(roomCode), kSnapshotDeadline);
    const net::HttpResponse response = co_await http->send(std::move(request));
    co_return readRoomReply(response);
}

// signalJson goes into the body unparsed, so it has to be one complete JSON value: {"a":1} is sent
// as {"signal":{"a":1}}. The caller is not told whether the edge accepted it.
QCoro::Task<> EdgeClient::send(QString roomCode, QByteArray signalJson, std::chrono::milliseconds deadline) const
{
    auto http = m_http;
    net::HttpRequest request{.method = "POST",
                             .url = roomUrl(roomCode),
                             .contentType = "application/json",
                             .body = "{\"signal\":" + signalJson + '}',
                             .deadline = deadline};
    co_await http->send(std::move(request));
}

QCoro::Task<IceReply> EdgeClient::iceServers() const
{
    auto http = m_http;
    net::HttpRequest request = getRequest(endpoint("/api/ice-servers"), kIceDeadline);
    const net::HttpResponse response = co_await http->send(std::move(request));

    IceReply reply;
    if (response.replied())
        reply.serverDateMs = response.serverDateMs();
    // The status is not looked at, unlike for rooms: an error reply whose body is a JSON object
    // still counts.
    const auto object = response.replied() ? readObject(response) : std::nullopt;
    if (!object)
        co_return reply;
    QList<QJsonObject> servers;
    for (const QJsonValue &server : object->value(QLatin1String("iceServers")).toArray()) {
        if (server.isObject())
            servers.append(server.toObject());
    }
    // Entries that are not objects are dropped above; if none is left, iceServers stays unset and
    // does not become an empty list.
    if (!servers.isEmpty())
        reply.iceServers = servers;
    co_return reply;
}

}  // namespace velmarine::session

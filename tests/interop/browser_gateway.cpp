/*
 * Answers HTTP on a loopback port for the pages of the browser tests. Bytes arriving on a socket
 * go to onReadable, which waits for a complete request, parses it and passes it to handle. That
 * either answers at once through respond or calls forward, which answers when the edge's reply has
 * finished. Pages fill the map of reports by POST, and tests read it through report(). All of this
 * runs on the event loop, so a test has to process events while it waits for a page.
 */
#include "tests/interop/browser_gateway.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace velmarine::interop {

namespace {
constexpr qsizetype kMaxRequestBytes = 1 << 20;
}

BrowserGateway::BrowserGateway(QString pagePath, QUrl edge)
    : m_pagePath(std::move(pagePath))
    , m_edge(std::move(edge))
{
    // Port 0 lets the system pick a free port, which port() and pageUrl() then read back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        }
    });
}

QUrl BrowserGateway::pageUrl(const QString &room, const QString &peerId, int slot, const QUrlQuery &extra) const
{
    QUrl url(QStringLiteral("http://127.0.0.1:%1/room_peer.html").arg(port()));
    QUrlQuery query(extra);
    // addQueryItem appends and does not replace, so extra must not hold room, id or slot itself.
    query.addQueryItem(QStringLiteral("room"), room);
    query.addQueryItem(QStringLiteral("id"), peerId);
    query.addQueryItem(QStringLiteral("slot"), QString::number(slot));
    url.setQuery(query);
    return url;
}

QJsonObject BrowserGateway::report(const QString &peerId) const
{
    auto it = m_reports.find(peerId);
    return it == m_reports.end() ? QJsonObject() : it->second;
}

void BrowserGateway::onReadable(QTcpSocket *socket)
{
    // The whole request is kept on the socket until its body is complete.
    const QByteArray data = socket->peek(kMaxRequestBytes);
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    Request request;
    qsizetype contentLength = 0;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            contentLength = value.toLongLong();
        else if (name == "content-type")
            request.contentType = value;
    }
    // Without a Content-Length the request ends with its head. A head of 100 bytes and a length of
    // 20 need 100 + 4 + 20 = 124 bytes; until they are there, the next readyRead parses again from
    // the start.
    if (data.size() < headEnd + 4 + contentLength)
        return;
    // Takes off the socket what peek left there, or later bytes would bring the same request back.
    socket->read(headEnd + 4 + contentLength);
    request.body = data.mid(headEnd + 4, contentLength);
    handle(socket, request);
}

void BrowserGateway::handle(QTcpSocket *socket, const Request &request)
{
    // Prefixes are compared here and for the page because the path still carries its query string.
    if (request.path.startsWith("/api/")) {
        forward(socket, request);
    } else if (request.path == "/report" && request.method == "POST") {
        const QJsonObject report = QJsonDocument::fromJson(request.body).object();
        m_reports[report.value(QStringLiteral("id")).toString()] = report;
        respond(socket, 204, {}, {});
    } else if (request.path.startsWith("/room_peer.html")) {
        QFile page(m_pagePath);
        if (page.open(QIODevice::ReadOnly))
            respond(socket, 200, "text/html; charset=utf-8", page.readAll());
        else
            respond(socket, 500, "text/plain", "page missing");
    } else {
        respond(socket, 404, "text/plain", "not found");
    }
}

void BrowserGateway::forward(QTcpSocket *socket, const Request &request)
{
    QUrl target = m_edge;
    const QUrl path(QString::fromUtf8(request.path));
    target.setPath(path.path());
    target.setQuery(path.query());
    QNetworkRequest outgoing(target);
    if (!request.contentType.isEmpty())
        outgoing.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    QNetworkReply *reply = request.method == "POST" ? m_network.post(outgoing, request.body) : m_network.get(outgoing);
    // The browser may close first, and its socket then deletes itself; this pointer turns null and
    // the reply is dropped.
    QPointer<QTcpSocket> client(socket);
    connect(reply, &QNetworkReply::finished, this, [reply, client] {
        reply->deleteLater();
        if (!client)
            return;
        // A reply without an HTTP status, as after a refused connection, reads as 0 and becomes
        // 502; a 404 from the edge stays 404.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        respond(client, status ? status : 502, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                reply->readAll());
    });
}

void BrowserGateway::respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status)
        + " X\r\nConnection: close\r\nCache-Control: no-store\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head + body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

}  // namespace velmarine::interop

/*
 * Serves scripted HTTP answers on a loopback port and records what was asked. read() gathers a
 * connection's bytes until the head and the announced body are complete, stores the request, asks
 * the handler for a response and then sends, delays or drops it. A connection carries one request
 * and is closed after the answer. Everything runs on the event loop, which must keep turning while
 * a test waits. The request is stored before it is answered, so a client that has its answer can
 * find it in the list.
 */
#include "tests/platform/cloud/stub_http_server.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace velmarine::testing {

// Names match in any letter case and the first match wins. A missing header and an empty one both
// give an empty result.
QByteArray StubRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// A body that is not a JSON object gives an empty object, so checks on its keys fail without a
// parse error.
QJsonObject StubRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

StubResponse StubResponse::json(const QJsonObject &object, int status)
{
    StubResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

// The status appears twice, in the status line and as "code" inside the error object.
StubResponse StubResponse::restError(const QString &message, int status)
{
    return json(QJsonObject{{QStringLiteral("error"),
                             QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}}}},
                status);
}

StubResponse StubResponse::dropped()
{
    StubResponse response;
    response.drop = true;
    return response;
}

StubHttpServer::StubHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString StubHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QList<StubRequest> StubHttpServer::requestsTo(const QString &pathPart) const
{
    QList<StubRequest> found;
    for (const StubRequest &request : m_requests)
        if (request.path.contains(pathPart))
            found.append(request);
    return found;
}

void StubHttpServer::read(QTcpSocket *socket)
{
    // A request may arrive in several pieces, so earlier bytes are kept on the socket and parsing
    // starts over with each new piece.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    StubRequest request;
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes below.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QUrl target = QUrl::fromEncoded(requestLine.value(1));
    request.path = target.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(target);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the length of the blank-line separator: with headEnd at 100 and a body of 7 bytes,
    // the request is complete at 111.
    if (buffer.size() < headEnd + 4 + contentLength) {
        socket->setProperty("buffer", buffer);
        return;
    }
    request.body = buffer.mid(headEnd + 4, contentLength);
    socket->setProperty("buffer", QByteArray());
    // Later bytes on this socket must not be taken for a second request.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    m_requests.append(request);

    const StubResponse response = m_handler ? m_handler(request) : StubResponse();
    // The client may hang up during the delay, which deletes the socket; the guarded pointer then
    // turns null.
    QPointer<QTcpSocket> guarded(socket);
    auto answer = [guarded, response] {
        if (!guarded)
            return;
        if (response.drop) {
            // Closes at once without sending a byte, which the client sees as a transport failure
            // and not as an HTTP status.
            guarded->abort();
            return;
        }
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + " Stub\r\n";
        bytes += "Content-Type: " + response.contentType + "\r\nConnection: close\r\n";
        bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n" + response.body;
        guarded->write(bytes);
        // Closes only after the pending bytes have been written.
        guarded->disconnectFromHost();
    };
    if (response.delay.count() > 0)
        QTimer::singleShot(response.delay, socket, answer);
    else
        answer();
}

}  // namespace velmarine::testing

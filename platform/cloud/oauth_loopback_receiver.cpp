/*
 * Serves just enough HTTP to catch one browser redirect. Each connection's bytes gather in read()
 * until the request head is complete, then size, method, path and state decide which reply
 * answer() sends before closing. The first request that passes sets m_done and emits redirected();
 * later ones are refused. listen() has to succeed before redirectUri() is of use, as the port is
 * not known earlier.
 */
#include "platform/cloud/oauth_loopback_receiver.h"

#include <QTcpSocket>
#include <QTimer>

namespace velmarine::cloud {

namespace {

// A browser's redirect is one short GET; anything longer is not one.
constexpr qsizetype kMaxRequestHead = 16 * 1024;
// Counted from the moment a connection is accepted; arriving bytes do not extend it.
constexpr int kSocketLimitMs = 10000;

const QByteArray kDonePage = "<!doctype html><meta charset=\"utf-8\"><title>Velmarine</title>"
                             "<p>Signed in. You can close this tab and return to Velmarine.</p>";

}  // namespace

OAuthLoopbackReceiver::OAuthLoopbackReceiver(QByteArray expectedState, QObject *parent)
    : QObject(parent)
    , m_expectedState(std::move(expectedState))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // A connection that never finishes its request does not stay open.
            QTimer::singleShot(kSocketLimitMs, socket, [socket] { socket->abort(); });
        }
    });
}

bool OAuthLoopbackReceiver::listen()
{
    // Port 0 lets the system choose a free port, which redirectUri() then reads back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl OAuthLoopbackReceiver::redirectUri() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void OAuthLoopbackReceiver::read(QTcpSocket *socket)
{
    // TCP may split the request anywhere, so what came earlier is kept in a property on the socket
    // and joined with the new bytes. On the first call the property is unset and reads as empty.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (head.size() > kMaxRequestHead) {
        answer(socket, 431, "Request Header Fields Too Large", {});
        return;
    }
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("head", head);
        return;
    }
    // "GET /?state=a&code=b HTTP/1.1" splits into three parts; a doubled space would make four and
    // be refused.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET") {
        answer(socket, 405, "Method Not Allowed", {});
        return;
    }
    const QUrl target = QUrl::fromEncoded(requestLine[1]);
    if (target.path() != QLatin1String("/")) {
        answer(socket, 404, "Not Found", {});
        return;
    }
    const QUrlQuery query(target);
    // The state is compared after percent-decoding. Reloading the redirect address gets a 400
    // because m_done is already set.
    if (m_done || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toUtf8() != m_expectedState) {
        answer(socket, 400, "Bad Request", {});
        return;
    }
    // Set before the signal, so a slot that runs an event loop cannot bring about a second one.
    m_done = true;
    answer(socket, 200, "OK", kDonePage);
    emit redirected(query);
}

void OAuthLoopbackReceiver::answer(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &page)
{
    // One answer per connection: later bytes on it are not read.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    response += "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n";
    response += "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    socket->write(response);
    // Closes only once the queued response is written; abort() here could cut it off.
    socket->disconnectFromHost();
}

}  // namespace velmarine::cloud

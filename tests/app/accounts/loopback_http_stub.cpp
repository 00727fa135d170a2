/*
 * Serves one preset reply over a loopback socket and records what was asked. Bytes collect on
 * their socket until headers and body are whole; then the request is parsed, stored and met with
 * the reply set at that moment. Everything runs on the owner's event loop, so a test must process
 * events while it waits.
 */
#include "tests/app/accounts/loopback_http_stub.h"

#include <QTcpSocket>

namespace velmarine::testing {

LoopbackHttpStub::LoopbackHttpStub()
{
    // Port 0 lets the system pick a free port, so parallel runs do not collide.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

LoopbackHttpStub::~LoopbackHttpStub() = default;

QByteArray LoopbackHttpStub::baseUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(port());
}

quint16 LoopbackHttpStub::closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before closing, because a closed server reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

void LoopbackHttpStub::serve(QTcpSocket *socket)
{
    // The request so far lives on the socket until it is whole.
    QByteArray data = socket->property("pending").toByteArray() + socket->readAll();
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("pending", data);
        return;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qsizetype length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "content-type")
            request.contentType = value;
    }
    // The 4 is the blank line's bytes: headers ending at 100 with a length of 20 need 124 bytes.
    if (data.size() < headerEnd + 4 + length) {
        socket->setProperty("pending", data);
        return;
    }
    socket->setProperty("pending", QByteArray());
    request.body = data.mid(headerEnd + 4, length);
    // Stored before the reply is chosen, so hung and dropped requests count too.
    m_requests.append(request);

    switch (m_reply.kind) {
    case Reply::Kind::hang:
        return;
    case Reply::Kind::close:
        socket->abort();
        return;
    case Reply::Kind::answer:
        break;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(m_reply.status) + " Stub\r\n";
    out += "Content-Type: " + m_reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(m_reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += m_reply.body;
    socket->write(out);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

}  // namespace velmarine::testing

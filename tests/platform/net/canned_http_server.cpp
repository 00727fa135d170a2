/*
 * Accepts loopback connections, collects each request until its head and declared body are
 * complete, then replies in the chosen mode. The received bytes sit in one buffer that is cleared
 * for each new connection, so requests are meant to come one at a time. Everything runs from
 * socket and timer signals, so the owning thread needs a running event loop.
 */
#include "tests/platform/net/canned_http_server.h"

#include <QTcpSocket>
#include <QTimer>

namespace velmarine::testing {

CannedHttpServer::CannedHttpServer(QByteArray response, Mode mode, std::chrono::milliseconds interval)
    : m_response(std::move(response))
    , m_mode(mode)
    , m_interval(interval)
{
    // Port 0 lets the system pick a free port.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

void CannedHttpServer::serve(QTcpSocket *socket)
{
    socket->setParent(this);
    m_lastRequest.clear();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        m_lastRequest += socket->readAll();
        const qsizetype headEnd = m_lastRequest.indexOf("\r\n\r\n");
        if (headEnd < 0 || socket->property("answered").toBool())
            return;
        // Header names ignore case, hence the lowered copy; 15 is the length of "content-length:".
        const QByteArray head = m_lastRequest.left(headEnd).toLower();
        const qsizetype lengthAt = head.indexOf("content-length:");
        const qsizetype length = lengthAt < 0
            ? 0
            : head.mid(lengthAt + 15, head.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
        // The 4 is the blank line's bytes: a head ending at 100 with length 11 needs 115 bytes.
        if (m_lastRequest.size() < headEnd + 4 + length)
            return;
        socket->setProperty("answered", true);
        switch (m_mode) {
        case Mode::answer:
            socket->write(m_response);
            break;
        case Mode::silent:
            break;
        case Mode::trickle: {
            auto *timer = new QTimer(socket);
            // The lambda runs once per byte, so the position is shared between its calls.
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
                if (*sent >= m_response.size()) {
                    timer->stop();
                    return;
                }
                socket->write(m_response.mid((*sent)++, 1));
            });
            timer->start(m_interval);
            break;
        }
        }
    });
}

}  // namespace velmarine::testing

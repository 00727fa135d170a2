#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace velmarine::testing {

// A small HTTP/1.1 server on 127.0.0.1 for answers the real edge service never
// gives (an error text with 404, a body of the wrong shape, no answer at all).
// Each request is answered by the current reply; every request is kept.
class LoopbackHttpStub final : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QByteArray contentType;
        QByteArray body;
    };
    struct Reply
    {
        enum class Kind { answer, hang, close };
        Kind kind = Kind::answer;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";

        static Reply answer(int status, QByteArray body, QByteArray contentType = "application/json")
        {
            return {Kind::answer, status, std::move(body), std::move(contentType)};
        }
        // Reads the request and never answers.
        static Reply hang() { return {Kind::hang, 0, {}, {}}; }
        // Reads the request and drops the connection.
        static Reply close() { return {Kind::close, 0, {}, {}}; }
    };

    LoopbackHttpStub();
    ~LoopbackHttpStub() override;

    quint16 port() const { return m_server.serverPort(); }
    QByteArray baseUrl() const;
    void setReply(Reply reply) { m_reply = std::move(reply); }
    const QList<Request> &requests() const { return m_requests; }

    // A loopback port that nobody listens on.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Reply m_reply;
    QList<Request> m_requests;
};

}  // namespace velmarine::testing

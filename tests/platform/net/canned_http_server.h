#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <chrono>

namespace velmarine::testing {

// A loopback socket that answers every HTTP request with fixed bytes, for
// testing the HTTP client's own handling of statuses, deadlines and refusals.
class CannedHttpServer final : public QObject
{
public:
    enum class Mode {
        answer,   // writes the whole response at once
        silent,   // reads the request and never answers
        trickle,  // writes the response one byte per interval
    };

    explicit CannedHttpServer(QByteArray response, Mode mode = Mode::answer,
                              std::chrono::milliseconds interval = std::chrono::milliseconds(100));

    quint16 port() const { return m_server.serverPort(); }
    // The head and body of the last request as received.
    QByteArray lastRequest() const { return m_lastRequest; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_response;
    Mode m_mode;
    std::chrono::milliseconds m_interval;
    QByteArray m_lastRequest;
};

}  // namespace velmarine::testing

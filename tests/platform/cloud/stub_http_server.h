#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <chrono>
#include <functional>

namespace velmarine::testing {

// One request as the stub received it.
struct StubRequest
{
    QByteArray method;
    QString path;  // decoded
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const;
};

// What the stub answers: a status and body after an optional delay, or a dropped connection.
struct StubResponse
{
    int status = 200;
    QByteArray body = "{}";
    QByteArray contentType = "application/json";
    std::chrono::milliseconds delay{0};
    bool drop = false;

    static StubResponse json(const QJsonObject &object, int status = 200);
    // The authentication service's error shape: {"error":{"code":400,"message":"CODE : detail"}}.
    static StubResponse restError(const QString &message, int status = 400);
    static StubResponse dropped();
};

// A loopback HTTP server whose answers come from a handler, for the services
// that cannot run here (the document store, Google's endpoints) and the
// answers the authentication emulator cannot give. Keeps every request.
class StubHttpServer final : public QObject
{
public:
    using Handler = std::function<StubResponse(const StubRequest &)>;

    explicit StubHttpServer(Handler handler = {});

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    const QList<StubRequest> &requests() const { return m_requests; }
    // The requests whose path contains the text.
    QList<StubRequest> requestsTo(const QString &pathPart) const;

private:
    void read(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    QList<StubRequest> m_requests;
};

}  // namespace velmarine::testing

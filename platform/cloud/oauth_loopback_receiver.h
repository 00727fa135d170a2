#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include "platform/platform_export.h"

class QTcpSocket;

namespace velmarine::cloud {

// The loopback end of an OAuth sign-in in the system browser (RFC 8252): a
// one-shot HTTP listener on 127.0.0.1 that waits for the browser to come back
// with the expected state. Requests with another state, method or path are
// turned away and do not end the wait.
class VELMARINE_PLATFORM_EXPORT OAuthLoopbackReceiver final : public QObject
{
    Q_OBJECT

public:
    explicit OAuthLoopbackReceiver(QByteArray expectedState, QObject *parent = nullptr);

    // Listens on a free port of 127.0.0.1; false when that fails.
    bool listen();
    // http://127.0.0.1:<port>/
    QUrl redirectUri() const;

signals:
    // Once: the browser came back with the expected state; the query holds
    // "code" or "error".
    void redirected(const QUrlQuery &query);

private:
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &page);

    QByteArray m_expectedState;
    QTcpServer m_server;
    bool m_done = false;
};

}  // namespace velmarine::cloud

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <map>

class QTcpSocket;

namespace velmarine::interop {

// The browsers' one origin on 127.0.0.1: serves the room page, passes
// /api/... through to the edge service (so the page needs no cross-origin
// rights there), and keeps the latest /report of every browser page by its
// peer id.
class BrowserGateway final : public QObject
{
public:
    BrowserGateway(QString pagePath, QUrl edge);

    quint16 port() const { return m_server.serverPort(); }
    // The page's address for one participant; extra: more of the page's query
    // items (width, height, measure).
    QUrl pageUrl(const QString &room, const QString &peerId, int slot, const QUrlQuery &extra = {}) const;
    // {"id", "peers": {peer id: {"connection", "framesDecoded", "audioLevel",
    // "streams", "hasVideo", "localSdp", "remoteSdp"}}, "errors"};
    // empty before the page's first report.
    QJsonObject report(const QString &peerId) const;

private:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };
    void onReadable(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const Request &request);
    void forward(QTcpSocket *socket, const Request &request);
    static void respond(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body);

    QTcpServer m_server;
    QNetworkAccessManager m_network;
    QString m_pagePath;
    QUrl m_edge;
    std::map<QString, QJsonObject> m_reports;
};

}  // namespace velmarine::interop

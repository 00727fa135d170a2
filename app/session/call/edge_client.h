#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

#include "platform/net/http_client.h"

namespace velmarine::session {

// A poll or snapshot of a room.
struct RoomReply
{
    bool replied = false;  // the edge answered, whatever the status
    // The items of "signals" (missing = empty); only from a 200 whose body is a
    // JSON object, else none.
    QJsonArray items;
};

// The ICE server list.
struct IceReply
{
    // The items of a non-empty "iceServers" list that are objects; nothing when the
    // reply had none, whatever its status.
    std::optional<QList<QJsonObject>> iceServers;
    // The edge's clock from the reply's Date header.
    std::optional<qint64> serverDateMs;
};

// The client side of the edge service's room and ICE endpoints. Every request
// has a total deadline; requests carry no credentials.
class EdgeClient
{
public:
    static constexpr std::chrono::milliseconds kPollDeadline{8000};
    static constexpr std::chrono::milliseconds kSnapshotDeadline{4000};
    static constexpr std::chrono::milliseconds kSendDeadline{8000};
    static constexpr std::chrono::milliseconds kLeaveDeadline{2000};
    static constexpr std::chrono::milliseconds kIceDeadline{8000};

    // The base URL defaults to the build setting.
    explicit EdgeClient(std::shared_ptr<net::HttpClient> http, QUrl baseUrl = defaultBaseUrl());

    static QUrl defaultBaseUrl();

    // Base URL + "/api/room/" + the code as one percent-encoded path segment.
    QUrl roomUrl(const QString &roomCode) const;

    QCoro::Task<RoomReply> poll(QString roomCode, qint64 since) const;
    QCoro::Task<RoomReply> snapshot(QString roomCode) const;
    // POSTs {"signal": signalJson}; the reply is not read.
    QCoro::Task<> send(QString roomCode, QByteArray signalJson, std::chrono::milliseconds deadline) const;
    QCoro::Task<IceReply> iceServers() const;

private:
    QUrl endpoint(const QByteArray &encodedPath) const;

    std::shared_ptr<net::HttpClient> m_http;
    QUrl m_base;
};

}  // namespace velmarine::session

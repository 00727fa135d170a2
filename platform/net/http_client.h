#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

#include "platform/platform_export.h"

namespace velmarine::net {

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QByteArray contentType;  // sent only when not empty
    QByteArray body;
    // Total time the request may take, connection and body included.
    std::chrono::milliseconds deadline{8000};
    // Further request headers, sent as given (for example Authorization).
    QList<QPair<QByteArray, QByteArray>> headers = {};
};

struct VELMARINE_PLATFORM_EXPORT HttpResponse
{
    enum class Outcome {
        replied,   // the server answered with a status, whatever it was
        failed,    // no answer: refused, reset, DNS, TLS ...
        timedOut,  // the deadline passed before the whole reply arrived
    };

    Outcome outcome = Outcome::failed;
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString error;  // what went wrong when there was no reply

    bool replied() const { return outcome == Outcome::replied; }
    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The server's clock from its Date header, in ms since the epoch.
    std::optional<qint64> serverDateMs() const;
};

// One request at a time per call; a status of 4xx or 5xx is a reply, not a failure.
class VELMARINE_PLATFORM_EXPORT HttpClient
{
public:
    virtual ~HttpClient() = default;
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
};

// Parses an HTTP date in its preferred form (IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT").
VELMARINE_PLATFORM_EXPORT std::optional<qint64> parseHttpDateMs(const QByteArray &value);

}  // namespace velmarine::net

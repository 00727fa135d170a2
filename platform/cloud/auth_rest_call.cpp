/*
 * Sends one POST to the authentication service and sorts the outcome into a JSON object or an
 * AuthError. A missing answer is dealt with first, then success, then an error body in the
 * service's own shape, and whatever remains is an internal error.
 */
#include "platform/cloud/auth_rest_call.h"

#include <QJsonDocument>

#include "platform/cloud/auth_error.h"
#include "platform/cloud/cloud_log.h"

namespace velmarine::cloud {

QCoro::Task<QJsonObject> callAuthRest(std::shared_ptr<net::HttpClient> http, QUrl url, QByteArray contentType,
                                      QByteArray body, std::chrono::milliseconds deadline)
{
    // The arguments are taken by value, so they live in the coroutine and survive the wait
    // whatever the caller does meanwhile.
    net::HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.contentType = std::move(contentType);
    request.body = std::move(body);
    request.deadline = deadline;
    const net::HttpResponse response = co_await http->send(std::move(request));
    if (!response.replied()) {
        // Only the outcome is logged: Qt's error text repeats the address.
        qCInfo(lcCloud) << "No answer from the authentication service:"
                        << (response.outcome == net::HttpResponse::Outcome::timedOut ? "timed out" : "failed");
        throw AuthError(auth_codes::kNetworkRequestFailed);
    }
    // A body that does not parse, or holds an array, gives an empty object, so the lookups below
    // find nothing and the last throw is reached.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonObject object = document.object();
    if (response.status == 200 && document.isObject())
        co_return object;
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isObject() && error.toObject().value(QStringLiteral("message")).isString())
        throw authErrorFromRest(error.toObject().value(QStringLiteral("message")).toString());
    throw AuthError(auth_codes::kInternalError, QStringLiteral("unexpected answer (HTTP %1)").arg(response.status));
}

}  // namespace velmarine::cloud

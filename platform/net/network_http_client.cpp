/*
 * Sends an HTTP request through Qt's network manager inside a coroutine and sorts the result into
 * replied, timed out or failed. send() starts the request beside a deadline timer, suspends until
 * the reply finishes, then copies what the caller needs out of it.
 */
#include "platform/net/network_http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroNetworkReply>

namespace velmarine::net {

namespace {
// Leaves deletion to the event loop, because a QNetworkReply must not be deleted directly in a
// slot connected to its finished signal, and the coroutine may resume from there.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
}  // namespace

std::shared_ptr<NetworkHttpClient> NetworkHttpClient::create()
{
    return std::shared_ptr<NetworkHttpClient>(new NetworkHttpClient());
}

QCoro::Task<HttpResponse> NetworkHttpClient::send(HttpRequest request)
{
    // Stays in the coroutine frame across the co_await, which keeps m_manager and the reply alive.
    const auto self = shared_from_this();

    QNetworkRequest networkRequest(request.url);
    if (!request.contentType.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        request.body.isEmpty() && request.method == "GET"
            ? m_manager.get(networkRequest)
            : m_manager.sendCustomRequest(networkRequest, request.method, request.body));

    // setTransferTimeout() only measures silence; the deadline covers the whole request.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The flag is set before abort(), because aborting finishes the reply and may resume the
    // coroutine at once.
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    deadline.start(request.deadline);

    co_await reply.get();
    deadline.stop();

    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before the status, since headers may have arrived while the body was cut off by the
    // deadline.
    if (timedOut) {
        response.outcome = HttpResponse::Outcome::timedOut;
        response.error = QStringLiteral("no complete reply within %1 ms").arg(request.deadline.count());
    } else if (status.isValid()) {
        // A 4xx or 5xx also sets a network error, but it is a reply with a readable body.
        response.outcome = HttpResponse::Outcome::replied;
        response.status = status.toInt();
        response.body = reply->readAll();
        response.headers = reply->rawHeaderPairs();
    } else {
        response.outcome = HttpResponse::Outcome::failed;
        response.error = reply->errorString();
    }
    co_return response;
}

}  // namespace velmarine::net

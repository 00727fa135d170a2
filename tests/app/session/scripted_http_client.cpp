/*
 * Answers HTTP requests from a test's responder instead of the network. send() stores the request,
 * waits out the delay if one is set, and only then asks the responder, so a responder replaced
 * during the wait decides the reply. The queries read the stored list, which includes requests
 * still waiting.
 */
#include "tests/app/session/scripted_http_client.h"

#include <QJsonDocument>

#include <QCoroTimer>

namespace velmarine::testing {

QCoro::Task<net::HttpResponse> ScriptedHttpClient::send(net::HttpRequest request)
{
    m_requests.push_back(request);
    if (m_delay.count() > 0) {
        ++m_inFlight;
        co_await QCoro::sleepFor(m_delay);
        --m_inFlight;
    }
    co_return m_responder(request);
}

std::vector<QJsonObject> ScriptedHttpClient::postedSignals() const
{
    std::vector<QJsonObject> signalObjects;
    for (const auto &request : m_requests) {
        // A body that is not JSON or has no signal still adds an empty object, which keeps one
        // entry per POST.
        if (request.method == "POST")
            signalObjects.push_back(QJsonDocument::fromJson(request.body).object().value("signal").toObject());
    }
    return signalObjects;
}

int ScriptedHttpClient::countGets(const QString &pathSuffix) const
{
    int count = 0;
    for (const auto &request : m_requests) {
        if (request.method == "GET" && request.url.path().endsWith(pathSuffix))
            ++count;
    }
    return count;
}

net::HttpResponse ScriptedHttpClient::reply(int status, const QByteArray &body,
                                            QList<QPair<QByteArray, QByteArray>> headers)
{
    net::HttpResponse response;
    response.outcome = net::HttpResponse::Outcome::replied;
    response.status = status;
    response.body = body;
    response.headers = std::move(headers);
    return response;
}

net::HttpResponse ScriptedHttpClient::refused()
{
    net::HttpResponse response;
    response.outcome = net::HttpResponse::Outcome::failed;
    response.error = QStringLiteral("Connection refused");
    return response;
}

}  // namespace velmarine::testing

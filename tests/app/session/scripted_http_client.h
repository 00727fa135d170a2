#pragma once

#include <QJsonObject>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/net/http_client.h"

namespace velmarine::testing {

// An HTTP layer that answers at once with what the test's responder returns and
// keeps every request, for the call's pure logic; the edge itself is tested live.
class ScriptedHttpClient final : public net::HttpClient
{
public:
    using Responder = std::function<net::HttpResponse(const net::HttpRequest &)>;

    explicit ScriptedHttpClient(Responder responder)
        : m_responder(std::move(responder))
    {
    }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Replies come this much later (real time), so that requests can overlap.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }

    QCoro::Task<net::HttpResponse> send(net::HttpRequest request) override;

    const std::vector<net::HttpRequest> &requests() const { return m_requests; }
    // Requests whose delayed reply has not come yet. A test drains them before it
    // ends: each one holds the coroutines (and the call) that wait for it.
    int inFlight() const { return m_inFlight; }
    // The "signal" objects of every POST so far.
    std::vector<QJsonObject> postedSignals() const;
    // The GETs whose path ends with the given text.
    int countGets(const QString &pathSuffix) const;

    static net::HttpResponse reply(int status, const QByteArray &body,
                                   QList<QPair<QByteArray, QByteArray>> headers = {});
    static net::HttpResponse refused();

private:
    Responder m_responder;
    std::chrono::milliseconds m_delay{0};
    std::vector<net::HttpRequest> m_requests;
    int m_inFlight = 0;
};

}  // namespace velmarine::testing

#pragma once

#include <functional>
#include <memory>

#include "platform/net/http_client.h"

namespace velmarine::testing {

// Passes every request to a real client and tells the test when each starts and
// ends, so a test can count polls instead of measuring time.
class CountingHttpClient final : public net::HttpClient
{
public:
    using Observer = std::function<void(const net::HttpRequest &)>;

    explicit CountingHttpClient(std::shared_ptr<net::HttpClient> inner)
        : m_inner(std::move(inner))
    {
    }

    void setOnStart(Observer observer) { m_onStart = std::move(observer); }
    void setOnDone(Observer observer) { m_onDone = std::move(observer); }

    QCoro::Task<net::HttpResponse> send(net::HttpRequest request) override
    {
        const auto inner = m_inner;
        if (m_onStart)
            m_onStart(request);
        net::HttpResponse response = co_await inner->send(request);
        if (m_onDone)
            m_onDone(request);
        co_return response;
    }

private:
    std::shared_ptr<net::HttpClient> m_inner;
    Observer m_onStart;
    Observer m_onDone;
};

}  // namespace velmarine::testing

#pragma once

#include <QNetworkAccessManager>

#include <memory>

#include "platform/net/http_client.h"
#include "platform/platform_export.h"

namespace velmarine::net {

// HttpClient over Qt Network. Lives on the thread that made it; make it with
// create(): every request keeps the client alive until its reply is in, since a
// reply deleted with its manager would never resume the waiting coroutine.
class VELMARINE_PLATFORM_EXPORT NetworkHttpClient final : public HttpClient,
                                                          public std::enable_shared_from_this<NetworkHttpClient>
{
public:
    static std::shared_ptr<NetworkHttpClient> create();

    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    NetworkHttpClient() = default;

    QNetworkAccessManager m_manager;
};

}  // namespace velmarine::net

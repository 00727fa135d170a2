#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

#include "platform/net/http_client.h"

namespace velmarine::cloud {

// Total time one call to the authentication service may take.
inline constexpr std::chrono::milliseconds kAuthCallDeadline{15000};

// POSTs a body to one endpoint of the authentication service and returns the
// JSON object of a 200 answer. Throws AuthError: the service's error mapped by
// authErrorFromRest, network-request-failed when no answer came within the
// deadline, internal-error for an answer that is not the service's JSON.
QCoro::Task<QJsonObject> callAuthRest(std::shared_ptr<net::HttpClient> http, QUrl url, QByteArray contentType,
                                      QByteArray body, std::chrono::milliseconds deadline = kAuthCallDeadline);

}  // namespace velmarine::cloud

#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>

#include "platform/cloud/auth_tokens.h"
#include "platform/cloud/cloud_options.h"
#include "platform/net/http_client.h"
#include "platform/platform_export.h"

namespace velmarine::cloud {

// Trades a refresh token for a fresh ID token (they last an hour).
class VELMARINE_PLATFORM_EXPORT SecureTokenClient
{
public:
    SecureTokenClient(CloudOptions options, std::shared_ptr<net::HttpClient> http);

    // The new tokens; localId is the user the refresh token belongs to. Throws
    // AuthError (invalid-user-token, user-disabled, user-not-found,
    // network-request-failed, ...). Touches this object only before it waits.
    QCoro::Task<AuthTokens> refresh(QString refreshToken);

    QUrl endpoint() const;

private:
    CloudOptions m_options;
    std::shared_ptr<net::HttpClient> m_http;
};

}  // namespace velmarine::cloud

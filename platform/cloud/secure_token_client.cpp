/*
 * Sends a refresh token as a form-encoded request and builds AuthTokens from the JSON answer.
 * Nothing is stored here: the answer brings its own refresh token, which may differ from the one
 * sent, so the caller should keep the returned one.
 */
#include "platform/cloud/secure_token_client.h"

#include <QJsonObject>
#include <QUrlQuery>

#include "platform/cloud/auth_error.h"
#include "platform/cloud/auth_rest_call.h"

namespace velmarine::cloud {

SecureTokenClient::SecureTokenClient(CloudOptions options, std::shared_ptr<net::HttpClient> http)
    : m_options(std::move(options))
    , m_http(std::move(http))
{
}

QUrl SecureTokenClient::endpoint() const
{
    // Same scheme as IdentityToolkitClient::endpoint(): an emulator address is a prefix before the
    // public host's name.
    const QString base = m_options.authUrl.isEmpty()
        ? QStringLiteral("https://securetoken.googleapis.com/v1")
        : m_options.authUrl + QStringLiteral("/securetoken.googleapis.com/v1");
    QUrl url(base + QStringLiteral("/token"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_options.apiKey);
    url.setQuery(query);
    return url;
}

QCoro::Task<AuthTokens> SecureTokenClient::refresh(QString refreshToken)
{
    // The token goes in the form body, percent-encoded, never in the address.
    const QByteArray body = "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
    const QJsonObject answer = co_await callAuthRest(m_http, endpoint(), "application/x-www-form-urlencoded", body);
    AuthTokens tokens;
    tokens.localId = answer.value(QStringLiteral("user_id")).toString();
    tokens.idToken = answer.value(QStringLiteral("id_token")).toString();
    tokens.refreshToken = answer.value(QStringLiteral("refresh_token")).toString();
    bool ok = false;
    // Read as text; a bare JSON number would give an empty string and fail the conversion.
    const qlonglong seconds = answer.value(QStringLiteral("expires_in")).toString().toLongLong(&ok);
    // "7200" sets two hours, while "0", "abc" or "90000" leave expiresIn as AuthTokens initialised
    // it.
    if (ok && seconds > 0 && seconds <= 24 * 3600)
        tokens.expiresIn = std::chrono::seconds(seconds);
    // The expiry may be missing, but without these three the session could not go on.
    if (tokens.localId.isEmpty() || tokens.idToken.isEmpty() || tokens.refreshToken.isEmpty())
        throw AuthError(auth_codes::kInternalError, QStringLiteral("the token service answered without tokens"));
    co_return tokens;
}

}  // namespace velmarine::cloud

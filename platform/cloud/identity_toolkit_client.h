#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>

#include "platform/cloud/auth_tokens.h"
#include "platform/cloud/cloud_options.h"
#include "platform/net/http_client.h"
#include "platform/platform_export.h"

namespace velmarine::cloud {

// One account as the service describes it.
struct AccountInfo
{
    QString localId;
    QString email;
    QString displayName;
    QStringList providerIds;  // "password", "google.com", ...; empty for a guest
};

// The account calls of the authentication service's REST interface. Every
// call throws AuthError on failure (see callAuthRest).
class VELMARINE_PLATFORM_EXPORT IdentityToolkitClient
{
public:
    IdentityToolkitClient(CloudOptions options, std::shared_ptr<net::HttpClient> http);

    QCoro::Task<AuthTokens> signUp(QString email, QString password);
    QCoro::Task<AuthTokens> signUpAnonymously();
    QCoro::Task<AuthTokens> signInWithPassword(QString email, QString password);
    // Signs in with an identity provider's credential, given as the form-encoded
    // post body ("id_token=...&providerId=google.com").
    QCoro::Task<AuthTokens> signInWithIdp(QString postBody, QString requestUri);
    QCoro::Task<> sendPasswordResetEmail(QString email);
    QCoro::Task<> updateDisplayName(QString idToken, QString displayName);
    QCoro::Task<AccountInfo> lookup(QString idToken);
    QCoro::Task<> deleteAccount(QString idToken);

    // The address of one accounts:<method> call.
    QUrl endpoint(const QString &method) const;

private:
    QCoro::Task<AuthTokens> tokensOf(QString method, QJsonObject body);

    CloudOptions m_options;
    std::shared_ptr<net::HttpClient> m_http;
};

}  // namespace velmarine::cloud

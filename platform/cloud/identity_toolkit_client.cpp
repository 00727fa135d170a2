/*
 * Turns each account operation into one JSON request and its answer into plain structs. The
 * sign-in calls share tokensOf(), which sends the body, picks out the tokens and refuses an answer
 * that lacks one it needs; the other calls build their body and use callAuthRest() directly.
 * Addresses come from endpoint(). No session is kept between calls: whatever acts on an existing
 * account takes its ID token as an argument, and the members stay as the constructor set them.
 */
#include "platform/cloud/identity_toolkit_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "platform/cloud/auth_error.h"
#include "platform/cloud/auth_rest_call.h"

namespace velmarine::cloud {

namespace {

const QByteArray kJson = "application/json";

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString text(const QJsonObject &object, const char *key)
{
    // A missing member and one that is not a JSON string both read as an empty string, so callers
    // test isEmpty() instead of presence.
    return object.value(QLatin1String(key)).toString();
}

// expiresIn comes as a decimal string; anything odd falls back to the
// service's documented hour rather than trusting a cast.
std::chrono::seconds expiresInOf(const QJsonObject &object)
{
    bool ok = false;
    const qlonglong seconds = text(object, "expiresIn").toLongLong(&ok);
    // "1800" passes and gives half an hour; "", "abc", "0", "-5" and "90000" (above 86400) all
    // give 3600. A bare JSON number also ends here, since text() reads it as empty.
    if (!ok || seconds <= 0 || seconds > 24 * 3600)
        return std::chrono::seconds(3600);
    return std::chrono::seconds(seconds);
}

}  // namespace

IdentityToolkitClient::IdentityToolkitClient(CloudOptions options, std::shared_ptr<net::HttpClient> http)
    : m_options(std::move(options))
    , m_http(std::move(http))
{
}

// For the method "signUp" the address ends in /v1/accounts:signUp?key= followed by the API key.
// authUrl is put in front as it stands, so it must come without a trailing slash.
QUrl IdentityToolkitClient::endpoint(const QString &method) const
{
    // An emulator serves the public host's paths under its own address.
    const QString base = m_options.authUrl.isEmpty()
        ? QStringLiteral("https://identitytoolkit.googleapis.com/v1")
        : m_options.authUrl + QStringLiteral("/identitytoolkit.googleapis.com/v1");
    QUrl url(base + QStringLiteral("/accounts:") + method);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_options.apiKey);
    url.setQuery(query);
    return url;
}

// The parameters are taken by value because they have to live in the coroutine frame across the
// wait: signUp() and its siblings are plain functions that return this task, and their own locals
// are gone by the time it resumes.
QCoro::Task<AuthTokens> IdentityToolkitClient::tokensOf(QString method, QJsonObject body)
{
    // No member is read after this wait; the rest works on the answer and locals alone.
    const QJsonObject answer = co_await callAuthRest(m_http, endpoint(method), kJson, jsonBytes(body));
    AuthTokens tokens;
    tokens.localId = text(answer, "localId");
    tokens.idToken = text(answer, "idToken");
    tokens.refreshToken = text(answer, "refreshToken");
    tokens.expiresIn = expiresInOf(answer);
    tokens.email = text(answer, "email");
    tokens.displayName = text(answer, "displayName");
    // These three are what makes a session usable, so an answer without any one of them counts as
    // a failure even though the request itself succeeded. An empty email or displayName is
    // accepted, as a guest has neither.
    if (tokens.localId.isEmpty() || tokens.idToken.isEmpty() || tokens.refreshToken.isEmpty())
        throw AuthError(auth_codes::kInternalError, QStringLiteral("the service answered without tokens"));
    co_return tokens;
}

QCoro::Task<AuthTokens> IdentityToolkitClient::signUp(QString email, QString password)
{
    // returnSecureToken asks for the ID and refresh tokens, without which tokensOf() would throw.
    return tokensOf(QStringLiteral("signUp"),
                    QJsonObject{{QStringLiteral("email"), email},
                                {QStringLiteral("password"), password},
                                {QStringLiteral("returnSecureToken"), true}});
}

QCoro::Task<AuthTokens> IdentityToolkitClient::signUpAnonymously()
{
    // Never an empty request: without a JSON body the service fails with a 500.
    return tokensOf(QStringLiteral("signUp"), QJsonObject{{QStringLiteral("returnSecureToken"), true}});
}

QCoro::Task<AuthTokens> IdentityToolkitClient::signInWithPassword(QString email, QString password)
{
    return tokensOf(QStringLiteral("signInWithPassword"),
                    QJsonObject{{QStringLiteral("email"), email},
                                {QStringLiteral("password"), password},
                                {QStringLiteral("returnSecureToken"), true}});
}

QCoro::Task<AuthTokens> IdentityToolkitClient::signInWithIdp(QString postBody, QString requestUri)
{
    // postBody travels as one string inside the JSON and is not encoded here, so its values must
    // already be percent-encoded, as IdpCredential::google() does.
    return tokensOf(QStringLiteral("signInWithIdp"),
                    QJsonObject{{QStringLiteral("postBody"), postBody},
                                {QStringLiteral("requestUri"), requestUri},
                                {QStringLiteral("returnIdpCredential"), true},
                                {QStringLiteral("returnSecureToken"), true}});
}

QCoro::Task<> IdentityToolkitClient::sendPasswordResetEmail(QString email)
{
    // Bodies are built before the co_await: g++ 12 miscompiles braced lists inside one.
    const QByteArray body = jsonBytes(
        {{QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET")}, {QStringLiteral("email"), email}});
    // The answer carries nothing the caller needs and is dropped; a failure shows only as the
    // exception from callAuthRest().
    co_await callAuthRest(m_http, endpoint(QStringLiteral("sendOobCode")), kJson, body);
}

QCoro::Task<> IdentityToolkitClient::updateDisplayName(QString idToken, QString displayName)
{
    // With returnSecureToken false no new tokens are asked for, and the answer is discarded, so
    // the caller goes on with the tokens it has.
    const QByteArray body = jsonBytes({{QStringLiteral("idToken"), idToken},
                                       {QStringLiteral("displayName"), displayName},
                                       {QStringLiteral("returnSecureToken"), false}});
    co_await callAuthRest(m_http, endpoint(QStringLiteral("update")), kJson, body);
}

QCoro::Task<AccountInfo> IdentityToolkitClient::lookup(QString idToken)
{
    const QByteArray body = jsonBytes({{QStringLiteral("idToken"), idToken}});
    const QJsonObject answer = co_await callAuthRest(m_http, endpoint(QStringLiteral("lookup")), kJson, body);
    const QJsonArray users = answer.value(QStringLiteral("users")).toArray();
    // A missing "users" member gives an empty array and so lands here too. Only the first entry is
    // ever used.
    if (users.isEmpty() || !users.first().isObject())
        throw AuthError(auth_codes::kUserNotFound);
    const QJsonObject user = users.first().toObject();
    AccountInfo info;
    info.localId = text(user, "localId");
    info.email = text(user, "email");
    info.displayName = text(user, "displayName");
    for (const QJsonValue provider : user.value(QStringLiteral("providerUserInfo")).toArray()) {
        const QString id = provider.toObject().value(QStringLiteral("providerId")).toString();
        // Keeps the service's order and drops repeats: "password", "google.com", "password"
        // becomes two entries. An account without providers leaves the list empty.
        if (!id.isEmpty() && !info.providerIds.contains(id))
            info.providerIds.append(id);
    }
    // The id is the one field an account must have; email and display name may stay empty.
    if (info.localId.isEmpty())
        throw AuthError(auth_codes::kInternalError, QStringLiteral("the service described no account"));
    co_return info;
}

QCoro::Task<> IdentityToolkitClient::deleteAccount(QString idToken)
{
    // The ID token alone tells the service which account to delete. Tokens the caller still holds
    // are not cleared here.
    const QByteArray body = jsonBytes({{QStringLiteral("idToken"), idToken}});
    co_await callAuthRest(m_http, endpoint(QStringLiteral("delete")), kJson, body);
}

}  // namespace velmarine::cloud

/*
 * Answers authentication, token and document-store requests in tests from one in-memory account.
 * The server passes each request to answer(), which reduces it to a short call name through
 * callOf() and returns a canned entry from `answers` or builds a default reply from the public
 * fields. calls() and requestsOf() apply the same naming to the server's request log, so one name
 * serves for canning and for checking.
 */
#include "tests/app/accounts/stub_identity_service.h"

#include <QJsonArray>

namespace velmarine::testing {

StubIdentityService::StubIdentityService()
    : m_server([this](const StubRequest &request) { return answer(request); })
{
}

QString StubIdentityService::callOf(const StubRequest &request)
{
    // A path ending in "/accounts:signUp" gives "signUp".
    if (request.path.contains(QStringLiteral("/accounts:")))
        return request.path.section(QStringLiteral("/accounts:"), 1);
    if (request.path.endsWith(QStringLiteral("/token")))
        return QStringLiteral("token");
    if (request.path.endsWith(QStringLiteral("documents:commit")))
        return QStringLiteral("commit");
    if (request.method == "DELETE")
        return QStringLiteral("documentDelete");
    return request.path;
}

QStringList StubIdentityService::calls() const
{
    QStringList calls;
    for (const StubRequest &request : m_server.requests())
        calls.append(callOf(request));
    return calls;
}

QList<StubRequest> StubIdentityService::requestsOf(const QString &call) const
{
    QList<StubRequest> found;
    for (const StubRequest &request : m_server.requests())
        if (callOf(request) == call)
            found.append(request);
    return found;
}

StubResponse StubIdentityService::answer(const StubRequest &request)
{
    const QString call = callOf(request);
    // A canned answer returns before the counter moves and before "update" can change the account.
    if (const auto found = answers.find(call); found != answers.end())
        return found->second;
    // Calls without a canned answer share this counter, even those that return no token: a lookup
    // followed by a token call yields "id-2".
    const QString idToken = QStringLiteral("id-%1").arg(++m_tokens);
    if (call == QLatin1String("token"))
        return StubResponse::json(
            {{"id_token", idToken}, {"refresh_token", "refresh-1"}, {"expires_in", "3600"}, {"user_id", uid}});
    if (call == QLatin1String("signUp") || call == QLatin1String("signInWithPassword")
        || call == QLatin1String("signInWithIdp"))
        return StubResponse::json({{"localId", uid},
                                   {"idToken", idToken},
                                   {"refreshToken", "refresh-1"},
                                   {"expiresIn", "3600"},
                                   {"email", email}});
    if (call == QLatin1String("lookup")) {
        QJsonArray providerInfo;
        for (const QString &provider : providers)
            providerInfo.append(QJsonObject{{"providerId", provider}});
        QJsonObject user{{"localId", uid}, {"providerUserInfo", providerInfo}};
        if (!email.isEmpty())
            user.insert("email", email);
        if (!displayName.isEmpty())
            user.insert("displayName", displayName);
        return StubResponse::json({{"users", QJsonArray{user}}});
    }
    // A later lookup reports this name; a request without the field clears it.
    if (call == QLatin1String("update"))
        displayName = request.json().value("displayName").toString();
    return StubResponse::json({});
}

}  // namespace velmarine::testing

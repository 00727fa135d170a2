/*
 * Signs a user in with Google through the system browser, using the OAuth authorization code flow
 * with PKCE. A loopback receiver is opened first, the browser is sent to the authorization page
 * with that receiver as its return address, and the code that comes back is exchanged for an ID
 * token over HTTP. Each step that fails ends the flow with a GoogleSignInError whose code tells a
 * cancelled sign-in, a timeout, a missing browser or a missing configuration from other failures.
 */
#include "platform/cloud/google_sign_in.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "build_settings.h"
#include "platform/cloud/cloud_log.h"
#include "platform/cloud/oauth_loopback_receiver.h"
#include "platform/cloud/pkce_pair.h"

namespace velmarine::cloud {

GoogleSignInError::GoogleSignInError(QString code, const QString &message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(code, message).toStdString())
    , m_code(std::move(code))
{
}

GoogleSignIn::Settings GoogleSignIn::Settings::fromBuildSettings()
{
    // The endpoints and time limits are not set here and keep the defaults of Settings.
    Settings settings;
    settings.clientId = QString::fromUtf8(build_settings::kGoogleClientId);
    settings.clientSecret = QString::fromUtf8(build_settings::kGoogleClientSecret);
    return settings;
}

GoogleSignIn::GoogleSignIn(Settings settings, std::shared_ptr<net::HttpClient> http,
                           std::shared_ptr<BrowserOpener> browser)
    : m_settings(std::move(settings))
    , m_http(std::move(http))
    , m_browser(std::move(browser))
{
}

namespace {

// application/x-www-form-urlencoded, with every reserved character escaped ("+" included).
QByteArray formEncoded(const QList<QPair<QString, QString>> &fields)
{
    // A value "a+b c" becomes "a%2Bb%20c"; a bare "+" would be read as a space by a form decoder.
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QCoro::Task<GoogleAccount> runFlow(GoogleSignIn::Settings settings, std::shared_ptr<net::HttpClient> http,
                                   std::shared_ptr<BrowserOpener> browser)
{
    if (settings.clientId.isEmpty())
        throw GoogleSignInError(QStringLiteral("not-configured"), QStringLiteral("this build has no Google client id"));

    // The verifier stays in this coroutine until the code exchange, and the browser gets the
    // challenge derived from it. A code picked up by another program is of no use without the
    // verifier.
    const PkcePair pkce = PkcePair::generate();
    const QByteArray state = randomUrlSafeToken(24);
    // Lives in the coroutine's frame, so it keeps listening while the flow waits for the browser.
    OAuthLoopbackReceiver receiver(state);
    // Listening has to succeed before the redirect address is read and the browser is opened, or
    // the browser would have nowhere to return to.
    if (!receiver.listen())
        throw GoogleSignInError(QStringLiteral("failed"), QStringLiteral("no loopback port to come back to"));
    // Kept in a variable because the exchange must repeat the same redirect_uri that the
    // authorization request named.
    const QString redirectUri = receiver.redirectUri().toString();

    QUrl authorization = settings.authorizationEndpoint;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), settings.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    // The openid scope is what makes the token answer include the id_token returned at the end.
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(pkce.challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(state));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    authorization.setQuery(query);
    if (!browser->open(authorization))
        throw GoogleSignInError(QStringLiteral("no-browser"), QStringLiteral("no web browser could be opened"));

    // The result is empty when browserLimit passes without a redirect, for instance because the
    // user closed the browser tab.
    const auto answer = co_await qCoro(&receiver, &OAuthLoopbackReceiver::redirected, settings.browserLimit);
    if (!answer)
        throw GoogleSignInError(QStringLiteral("timed-out"), QStringLiteral("the browser did not come back in time"));
    const QString error = answer->queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // A refusal by the user gets a code of its own, so callers can treat it differently from a
    // failure.
    if (error == QLatin1String("access_denied"))
        throw GoogleSignInError(QStringLiteral("canceled"), QStringLiteral("the user cancelled"));
    const QString code = answer->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // An error counts even if a code came with it. The text comes from the redirect, so no more
    // than 64 characters of it go into the message.
    if (!error.isEmpty() || code.isEmpty())
        throw GoogleSignInError(
            QStringLiteral("failed"),
            QStringLiteral("Google answered %1").arg(error.isEmpty() ? QStringLiteral("no code") : error.left(64)));

    QList<QPair<QString, QString>> form{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("code_verifier"), QString::fromLatin1(pkce.verifier)},
        {QStringLiteral("client_id"), settings.clientId},
        {QStringLiteral("redirect_uri"), redirectUri},
    };
    // Sent when the build has one; an empty parameter is left out altogether.
    if (!settings.clientSecret.isEmpty())
        form.append({QStringLiteral("client_secret"), settings.clientSecret});
    net::HttpRequest request;
    request.method = "POST";
    request.url = settings.tokenEndpoint;
    request.contentType = "application/x-www-form-urlencoded";
    request.body = formEncoded(form);
    request.deadline = settings.exchangeDeadline;
    const net::HttpResponse response = co_await http->send(std::move(request));
    if (!response.replied())
        throw GoogleSignInError(QStringLiteral("failed"), QStringLiteral("the code exchange got no answer"));
    // Parsed before the status is checked, because a refusal also carries JSON whose "error" field
    // is logged below. A body that is not JSON gives an empty object and an empty log field.
    const QJsonObject tokens = QJsonDocument::fromJson(response.body).object();
    if (response.status != 200) {
        // Logs the status and the short error name, not the body or the form, which holds the code
        // and the verifier.
        qCInfo(lcCloud).noquote() << "Google refused the code exchange:" << response.status
                                  << tokens.value(QStringLiteral("error")).toString().left(64);
        throw GoogleSignInError(QStringLiteral("failed"),
                                QStringLiteral("the code exchange was refused (HTTP %1)").arg(response.status));
    }
    // Just the ID token is passed on; an access token in the same answer is dropped.
    co_return GoogleAccount{tokens.value(QStringLiteral("id_token")).toString()};
}

}  // namespace

QCoro::Task<GoogleAccount> GoogleSignIn::authenticate()
{
    // A free function with copies: the flow may outlive this object.
    return runFlow(m_settings, m_http, m_browser);
}

}  // namespace velmarine::cloud

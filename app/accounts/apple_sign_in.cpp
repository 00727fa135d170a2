/*
 * Runs one Apple sign-in in the browser as a coroutine that works on copies of the settings. The
 * configuration is checked first, then a loopback listener is opened so that its port can go into
 * the state, and only then is the browser sent to Apple. The answer reaches the listener as query
 * items and becomes a form-encoded credential plus the authorization code. Apple sees only the
 * hash of the nonce, while the raw value goes into the credential. Each failure leaves as an
 * exception.
 */
#include "app/accounts/apple_sign_in.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <array>

#include "build_settings.h"
#include "platform/cloud/auth_error.h"
#include "platform/cloud/oauth_loopback_receiver.h"
#include "platform/cloud/pkce_pair.h"

namespace velmarine::accounts {

// The base is built before m_code, so the text is formatted while `code` still holds its value;
// what() then reads like "canceled: the user cancelled".
AppleSignInError::AppleSignInError(QString code, const QString &message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(code, message).toStdString())
    , m_code(std::move(code))
{
}

AppleSignIn::Settings AppleSignIn::Settings::fromBuildSettings()
{
    // Only these two values come from the build; the endpoint and the browser limit keep their
    // defaults.
    Settings settings;
    settings.clientId = QString::fromUtf8(build_settings::kAppleClientId);
    settings.relayUrl = QUrl(QString::fromUtf8(build_settings::kAppleRelayUrl));
    return settings;
}

AppleSignIn::AppleSignIn(Settings settings, std::shared_ptr<cloud::BrowserOpener> browser)
    : m_settings(std::move(settings))
    , m_browser(std::move(browser))
{
}

QString AppleSignIn::rawNonce()
{
    std::array<quint32, 8> words{};
    // system(): the operating system's cryptographically secure source.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // The bytes are taken in memory order, which makes no difference for random data.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), int(words.size() * sizeof(quint32))).toHex());
}

QString AppleSignIn::hashedNonce(const QString &rawNonce)
{
    // The hex text itself is hashed, not the 32 bytes it spells, so the raw nonce has to be passed
    // on in exactly this spelling.
    return QString::fromLatin1(QCryptographicHash::hash(rawNonce.toUtf8(), QCryptographicHash::Sha256).toHex());
}

namespace {

// The listener's "signed in" page is still on its way to the browser when the
// flow ends: nothing follows it here, unlike Google's code exchange. Deleting
// the listener at once would cut the browser off with a connection error.
constexpr std::chrono::seconds kListenerLinger{5};

struct LingeringDelete
{
    void operator()(cloud::OAuthLoopbackReceiver *receiver) const
    {
        // Owned by the application meanwhile, so one still lingering at exit goes with it.
        receiver->setParent(QCoreApplication::instance());
        // With the receiver as context, the timer is dropped if the application deletes the
        // receiver first.
        QTimer::singleShot(kListenerLinger, receiver, &QObject::deleteLater);
    }
};

bool usableRelay(const QUrl &relay)
{
    // Apple posts to HTTPS only; plain HTTP can only be a relay on this machine.
    if (!relay.isValid() || relay.host().isEmpty())
        return false;
    return relay.scheme() == QLatin1String("https")
        || (relay.scheme() == QLatin1String("http") && relay.host() == QLatin1String("127.0.0.1"));
}

QString encoded(const QString &value)
{
    // Characters such as & and = are escaped, so a value cannot start a new field in the form
    // body.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<AppleCredential> runFlow(AppleSignIn::Settings settings, std::shared_ptr<cloud::BrowserOpener> browser)
{
    // A QCoro task keeps its exception until it is awaited, so even this check is reported by
    // co_await and not by the call.
    if (settings.clientId.isEmpty() || !usableRelay(settings.relayUrl))
        throw AppleSignInError(QStringLiteral("not-configured"),
                               QStringLiteral("this build has no Apple client id or relay address"));

    const QString nonce = AppleSignIn::rawNonce();
    // The listener checks this value; the relay only learns the port beside it.
    const QByteArray check = cloud::randomUrlSafeToken(32);
    const std::unique_ptr<cloud::OAuthLoopbackReceiver, LingeringDelete> receiver(
        new cloud::OAuthLoopbackReceiver(check));
    if (!receiver->listen())
        throw AppleSignInError(QStringLiteral("failed"), QStringLiteral("no loopback port to come back to"));
    // The port is read only after listen() has succeeded; with port 50123 and the check value Ab9
    // the state is "50123.Ab9".
    const QString state = QStringLiteral("%1.%2").arg(receiver->redirectUri().port()).arg(QString::fromLatin1(check));

    QUrl authorization = settings.authorizationEndpoint;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), settings.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), settings.relayUrl.toString());
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code id_token"));
    // Apple demands form_post as soon as a scope is requested.
    query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("form_post"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("name email"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("nonce"), AppleSignIn::hashedNonce(nonce));
    authorization.setQuery(query);
    if (!browser->open(authorization))
        throw AppleSignInError(QStringLiteral("no-browser"), QStringLiteral("no web browser could be opened"));

    // The result is empty when the limit passes without a redirect.
    const auto answer = co_await qCoro(receiver.get(), &cloud::OAuthLoopbackReceiver::redirected,
                                       settings.browserLimit);
    if (!answer)
        throw AppleSignInError(QStringLiteral("timed-out"), QStringLiteral("the browser did not come back in time"));
    const QString error = answer->queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // Cancelling arrives as an error too, so it is picked out before the general test below.
    if (error == QLatin1String("user_cancelled_authorize"))
        throw AppleSignInError(QStringLiteral("canceled"), QStringLiteral("the user cancelled"));
    const QString code = answer->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // An error counts even if a code came with it, and at most 64 characters of it enter the
    // message.
    if (!error.isEmpty() || code.isEmpty())
        throw AppleSignInError(
            QStringLiteral("failed"),
            QStringLiteral("Apple answered %1").arg(error.isEmpty() ? QStringLiteral("no code") : error.left(64)));
    const QString idToken = answer->queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
    if (idToken.isEmpty())
        throw cloud::AuthError(QStringLiteral("apple-no-token"),
                               QStringLiteral("Apple did not return a sign-in token."));

    // Encoded values contain sequences such as %2B. Filling all markers in one arg() call keeps
    // these from being taken for markers, which chained calls would do.
    const QString body = QStringLiteral("id_token=%1&providerId=apple.com&nonce=%2&access_token=%3")
                             .arg(encoded(idToken), encoded(nonce), encoded(code));
    co_return AppleCredential{code, cloud::IdpCredential{body}};
}

}  // namespace

QCoro::Task<AppleCredential> AppleSignIn::credential()
{
    // A free function with copies: the flow may outlive this object.
    return runFlow(m_settings, m_browser);
}

}  // namespace velmarine::accounts

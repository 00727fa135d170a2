#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/cloud/browser_opener.h"
#include "platform/cloud/idp_credential.h"

namespace velmarine::accounts {

// A failed or cancelled Sign in with Apple. Codes: "canceled" (the user said
// no), "not-configured" (this build has no client id or relay address),
// "no-browser", "timed-out", "failed" (Apple answered with another error).
class AppleSignInError : public std::runtime_error
{
public:
    AppleSignInError(QString code, const QString &message);
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// What a Sign in with Apple yields: the authorization code (it also revokes
// the token later) and the credential the authentication service takes.
struct AppleCredential
{
    QString authorizationCode;  // a secret
    cloud::IdpCredential credential;
};

// Sign in with Apple for a desktop app through Apple's web flow in the system
// browser. Apple posts its answer to an HTTPS address only, so it goes to the
// edge service's relay, which sends the browser on to a loopback listener on
// 127.0.0.1. The state given to Apple is "<port>.<nonce>": the relay takes the
// port from it and passes the nonce on as the state this listener checks.
class AppleSignIn
{
public:
    struct Settings
    {
        QString clientId;
        // The relay of the edge service; https, or http on 127.0.0.1 only.
        QUrl relayUrl;
        QUrl authorizationEndpoint{QStringLiteral("https://appleid.apple.com/auth/authorize")};
        // How long the browser may take before the sign-in is given up.
        std::chrono::milliseconds browserLimit{std::chrono::minutes(5)};

        // The client and relay of this build, at Apple's own address.
        static Settings fromBuildSettings();
    };

    AppleSignIn(Settings settings, std::shared_ptr<cloud::BrowserOpener> browser);

    // Draws a fresh nonce, lets the user confirm their Apple ID in the browser
    // (scopes e-mail and full name, the SHA-256 of the nonce sent) and returns
    // the code and the "apple.com" credential with the identity token, the raw
    // nonce and the code as access token. Throws AppleSignInError, or the
    // app-made authentication error "apple-no-token".
    QCoro::Task<AppleCredential> credential();

    // 32 bytes of the system's secure random source as 64 lower-case hex digits.
    static QString rawNonce();
    // The SHA-256 of the nonce's UTF-8 bytes as 64 lower-case hex digits.
    static QString hashedNonce(const QString &rawNonce);

private:
    Settings m_settings;
    std::shared_ptr<cloud::BrowserOpener> m_browser;
};

}  // namespace velmarine::accounts

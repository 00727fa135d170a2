#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/cloud/browser_opener.h"
#include "platform/net/http_client.h"
#include "platform/platform_export.h"

namespace velmarine::cloud {

// A failed or cancelled Google sign-in. Codes: "canceled" (the user said no),
// "not-configured" (no client id in this build), "no-browser", "timed-out",
// "failed" (the exchange was refused or could not be made).
class VELMARINE_PLATFORM_EXPORT GoogleSignInError : public std::runtime_error
{
public:
    GoogleSignInError(QString code, const QString &message);
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// What an interactive Google sign-in yields.
struct GoogleAccount
{
    QString idToken;  // empty when Google returned none; a secret
};

// Google sign-in for a desktop app: the OAuth 2.0 authorization-code flow with
// PKCE in the system browser, coming back to a loopback listener on 127.0.0.1
// (RFC 8252). Keeps no Google session of its own.
class VELMARINE_PLATFORM_EXPORT GoogleSignIn
{
public:
    struct Settings
    {
        QString clientId;
        // Google's desktop clients come with a "secret" that is not one (RFC 8252
        // section 8.5); sent only when the build sets it.
        QString clientSecret;
        QUrl authorizationEndpoint{QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")};
        QUrl tokenEndpoint{QStringLiteral("https://oauth2.googleapis.com/token")};
        // How long the browser may take before the sign-in is given up.
        std::chrono::milliseconds browserLimit{std::chrono::minutes(5)};
        std::chrono::milliseconds exchangeDeadline{std::chrono::seconds(15)};

        // The client of this build, at Google's own addresses.
        static Settings fromBuildSettings();
    };

    GoogleSignIn(Settings settings, std::shared_ptr<net::HttpClient> http, std::shared_ptr<BrowserOpener> browser);

    // Lets the user pick or confirm a Google account in the browser. Throws
    // GoogleSignInError. Touches this object only before it first waits.
    QCoro::Task<GoogleAccount> authenticate();

private:
    Settings m_settings;
    std::shared_ptr<net::HttpClient> m_http;
    std::shared_ptr<BrowserOpener> m_browser;
};

}  // namespace velmarine::cloud

#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

#include "app/accounts/apple_sign_in.h"
#include "app/core/account_actions.h"
#include "app/core/auth_state_source.h"
#include "platform/cloud/account_user.h"
#include "platform/cloud/auth_client.h"
#include "platform/cloud/browser_opener.h"
#include "platform/cloud/firestore_client.h"
#include "platform/cloud/google_sign_in.h"
#include "platform/cloud/idp_credential.h"

namespace velmarine::accounts {

// The app's one handle on the accounts of the default cloud app: sign-in with
// e-mail and password, account creation with its user document, guests,
// password-reset mail, sign-out and account deletion after re-authentication.
// Its stream (AuthStateSource) delivers the current user on listen() and on
// every change, also offline. Failing operations throw cloud::AuthError or
// cloud::GoogleSignInError; show them with authErrorMessage. The settings
// sheet reaches sign-out and deletion through AccountActions.
class AuthService final : public core::AuthStateSource, public core::AccountActions
{
    Q_OBJECT

public:
    inline static const QString kUserDatabase = QStringLiteral("velmarine-db");
    inline static const QString kUsersCollection = QStringLiteral("users");
    static constexpr std::chrono::seconds kUserDocumentLimit{6};

    struct Services
    {
        std::shared_ptr<net::HttpClient> http;
        std::shared_ptr<cloud::SecretStore> secrets;
        std::shared_ptr<cloud::BrowserOpener> browser;
        cloud::GoogleSignIn::Settings google;
        AppleSignIn::Settings apple;
        std::shared_ptr<util::MonotonicClock> clock;  // none: the system clock
    };

    AuthService(std::shared_ptr<const cloud::CloudApp> app, Services services, QObject *parent = nullptr);
    ~AuthService() override;

    // Starts the stream: the kept user is read from the keyring, then
    // userChanged reports the current user, and again on every change.
    void listen() override;

    const std::optional<cloud::AccountUser> &currentUser() const;
    // True when nobody is signed in or the user is a guest.
    bool isGuest() const override;
    std::optional<QString> email() const override;
    bool hasGoogleProvider() const;
    bool hasAppleProvider() const;

    // The e-mail is trimmed, the password used as typed.
    QCoro::Task<> signIn(QString email, QString password);
    // Creates the account, sets its trimmed name when there is one, then writes
    // its user document.
    QCoro::Task<> createAccount(QString email, QString name, QString password);
    QCoro::Task<> signInAsGuest();
    QCoro::Task<> sendPasswordReset(QString email);
    // Replaces users/<uid> in the user store; never fails, gives up after 6 s.
    // Does nothing without a user or without an e-mail address.
    QCoro::Task<> writeUserDocument(std::optional<cloud::AccountUser> user, QString name);
    cloud::FirestoreClient &userStore() { return m_userStore; }

    // Deletes the current user after re-authenticating them: through Google when
    // Google is linked, else through Apple when Apple is linked (its token is
    // then revoked, failures ignored), else with the password when one is given
    // (an empty one too). The user document goes first (errors ignored). A
    // service that wants a fresh sign-in ends as recentLoginRequired, any other
    // failure as failed with its authErrorMessage; nothing is deleted locally then.
    QCoro::Task<core::AccountDeletion> deleteAccount(std::optional<QString> password) override;

    // Lets the user confirm their Google account in the browser. The Google
    // client is set up on first use only.
    QCoro::Task<cloud::IdpCredential> googleCredential();
    // Set, for the rest of the run, once a Google client was set up.
    static bool googleSignInInitialised();
    // Lets the user confirm their Apple ID in the browser, through the edge
    // service's relay; a fresh nonce every time.
    QCoro::Task<AppleCredential> appleCredential();

    QCoro::Task<> signOut() override;

    cloud::AuthClient &auth() { return *m_auth; }

private:
    // The deletion itself; throws RecentLoginRequired or the failure's error.
    QCoro::Task<> reauthenticateAndDelete(std::optional<QString> password);
    QCoro::Task<> deleteUserDocument(QString uid);
    // Asks the service to revoke the Apple token the code stands for; never fails.
    QCoro::Task<> revokeAppleToken(QString authorizationCode);

    std::shared_ptr<const cloud::CloudApp> m_app;
    Services m_services;
    cloud::AuthClient *m_auth;
    cloud::FirestoreClient m_userStore;
    std::unique_ptr<cloud::GoogleSignIn> m_google;
    bool m_listening = false;
};

}  // namespace velmarine::accounts

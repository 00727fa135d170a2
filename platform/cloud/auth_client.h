#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "platform/cloud/account_user.h"
#include "platform/cloud/cloud_registry.h"
#include "platform/cloud/identity_toolkit_client.h"
#include "platform/cloud/idp_credential.h"
#include "platform/cloud/secret_store.h"
#include "platform/cloud/secure_token_client.h"
#include "platform/platform_export.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::cloud {

// The authentication client of one cloud app: who is signed in, their tokens,
// and the account calls that need them. The ID token lasts an hour and is
// refreshed before use; the refresh token and the user's profile are kept in
// the secret store only, so the user survives a restart where a keyring exists.
// UI thread only. Every failing call throws AuthError.
class VELMARINE_PLATFORM_EXPORT AuthClient final : public QObject
{
    Q_OBJECT

public:
    // An ID token this close to its end is refreshed before use.
    static constexpr std::chrono::minutes kRefreshMargin{5};

    struct Services
    {
        std::shared_ptr<net::HttpClient> http;
        std::shared_ptr<SecretStore> secrets;
        std::shared_ptr<util::MonotonicClock> clock;  // none: the system clock
    };

    AuthClient(std::shared_ptr<const CloudApp> app, Services services, QObject *parent = nullptr);
    ~AuthClient() override;

    const CloudOptions &options() const { return m_app->options(); }
    // The key the signed-in user is kept under in the secret store.
    QString secretKey() const;

    // Reads the kept user once (later calls wait for nothing and deliver
    // again), sets it as the current user even when the service cannot be
    // reached, then emits userChanged with the current user, whatever it is.
    // A refresh of the kept tokens follows in the background; a refusal by the
    // service (revoked, disabled, deleted) signs the user out.
    QCoro::Task<> restore();

    const std::optional<AccountUser> &currentUser() const { return m_user; }

    QCoro::Task<AccountUser> createUserWithPassword(QString email, QString password);
    QCoro::Task<AccountUser> signInWithPassword(QString email, QString password);
    QCoro::Task<AccountUser> signInAnonymously();
    QCoro::Task<> sendPasswordResetEmail(QString email);
    // Sets the current user's display name.
    QCoro::Task<> updateDisplayName(QString displayName);

    // Proves again that the current user is at the keyboard. The credential
    // must belong to the current user: one of another account fails with
    // "user-mismatch" and leaves the current user and its tokens as they were.
    QCoro::Task<> reauthenticateWithPassword(QString email, QString password);
    QCoro::Task<> reauthenticateWithIdp(IdpCredential credential);

    // Deletes the account of the current user, who must be the one named
    // (else "user-mismatch": the user changed while the caller waited), then
    // signs out. Needs a recent sign-in ("requires-recent-login" otherwise).
    QCoro::Task<> deleteCurrentUser(QString expectedUid);

    // A valid ID token of the current user, refreshed when near its end.
    QCoro::Task<QString> idToken();

    // Forgets the current user here and in the secret store.
    void signOut();

signals:
    // The current user changed (signed in, out, or its profile).
    void userChanged(const std::optional<velmarine::cloud::AccountUser> &user);

private:
    struct Session;

    QCoro::Task<AccountUser> adopt(AuthTokens tokens);
    // Waits for a sign-in of the service, then makes its user the current one.
    QCoro::Task<AccountUser> adoptWhenAlive(QCoro::Task<AuthTokens> signIn);
    QCoro::Task<> refreshKeptSession(quint64 generation);
    void setSession(std::unique_ptr<Session> session);
    void keepSession();
    QCoro::Task<> writeKeptSecret();
    QCoro::Task<> reauthenticate(AuthTokens tokens);

    std::shared_ptr<const CloudApp> m_app;
    std::shared_ptr<net::HttpClient> m_http;
    std::shared_ptr<SecretStore> m_secrets;
    std::shared_ptr<util::MonotonicClock> m_clock;
    IdentityToolkitClient m_accounts;
    SecureTokenClient m_tokens;

    std::unique_ptr<Session> m_session;
    std::optional<AccountUser> m_user;
    // Counts changes of the session; work that waited checks it is still current.
    quint64 m_generation = 0;
    bool m_restoreRead = false;

    // The secret store is written "latest wins": one writer at a time, which
    // writes again when the session changed while it waited.
    bool m_secretWriterRunning = false;
    bool m_secretDirty = false;
};

}  // namespace velmarine::cloud

#include "app/accounts/auth_service.h"

#include <QPointer>

#include "app/accounts/accounts_log.h"
#include "app/accounts/auth_error_message.h"
#include "app/accounts/recent_login_required.h"
#include "platform/cloud/auth_error.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

namespace {

std::optional<core::AuthUser> authUserOf(const std::optional<cloud::AccountUser> &user)
{
    if (!user)
        return std::nullopt;
    return core::AuthUser{user->uid, user->anonymous, user->displayName};
}

const QString kGoogleProvider = QStringLiteral("google.com");
const QString kAppleProvider = QStringLiteral("apple.com");

}  // namespace

AuthService::AuthService(std::shared_ptr<const cloud::CloudApp> app, Services services, QObject *parent)
    : core::AuthStateSource(parent)
    , m_services(std::move(services))
    , m_auth(new cloud::AuthClient(app, {m_services.http, m_services.secrets, m_services.clock}, this))
    , m_userStore(app->options(), kUserDatabase, m_services.http)
{
}

AuthService::~AuthService() = default;

void AuthService::listen()
{
    if (m_listening)
        return;
    m_listening = true;
    connect(m_auth, &cloud::AuthClient::userChanged, this,
            [this](const std::optional<cloud::AccountUser> &user) { emit userChanged(authUserOf(user)); });
    util::startDetached(m_auth->restore(), QStringLiteral("Restoring the sign-in"));
}

const std::optional<cloud::AccountUser> &AuthService::currentUser() const
{
    return m_auth->currentUser();
}

bool AuthService::isGuest() const
{
    return !currentUser() || currentUser()->anonymous;
}

std::optional<QString> AuthService::email() const
{
    if (!currentUser() || currentUser()->email.isEmpty())
        return std::nullopt;
    return currentUser()->email;
}

bool AuthService::hasGoogleProvider() const
{
    return currentUser() && currentUser()->providerIds.contains(kGoogleProvider);
}

bool AuthService::hasAppleProvider() const
{
    return currentUser() && currentUser()->providerIds.contains(kAppleProvider);
}

QCoro::Task<> AuthService::signIn(QString email, QString password)
{
    co_await m_auth->signInWithPassword(email.trimmed(), password);
}

QCoro::Task<> AuthService::createAccount(QString email, QString name, QString password)
{
    QPointer<AuthService> self(this);
    const cloud::AccountUser user = co_await m_auth->createUserWithPassword(email.trimmed(), password);
    if (!self)
        co_return;
    const QString trimmedName = name.trimmed();
    if (!trimmedName.isEmpty()) {
        co_await m_auth->updateDisplayName(trimmedName);
        if (!self)
            co_return;
    }
    co_await writeUserDocument(user, trimmedName);
}

QCoro::Task<> AuthService::signInAsGuest()
{
    co_await m_auth->signInAnonymously();
}

QCoro::Task<> AuthService::sendPasswordReset(QString email)
{
    co_await m_auth->sendPasswordResetEmail(email.trimmed());
}

QCoro::Task<> AuthService::writeUserDocument(std::optional<cloud::AccountUser> user, QString name)
{
    if (!user || user->email.isEmpty())
        co_return;
    QPointer<AuthService> self(this);
    try {
        const QString token = co_await m_auth->idToken();
        if (!self)
            co_return;
        const cloud::FirestoreClient::StringFields fields{
            {QStringLiteral("uid"), user->uid},
            {QStringLiteral("contact"), user->email},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Velmarine User") : name},
            {QStringLiteral("title"), QString()},
        };
        co_await m_userStore.setDocument(kUsersCollection, user->uid, fields, QStringLiteral("updatedAt"), token,
                                         kUserDocumentLimit);
    } catch (const std::exception &error) {
        // The account exists whether or not its document was written.
        qCInfo(lcAccounts).noquote() << "The user document was not written:" << error.what();
    }
}

QCoro::Task<> AuthService::deleteUserDocument(QString uid)
{
    QPointer<AuthService> self(this);
    try {
        const QString token = co_await m_auth->idToken();
        if (!self)
            co_return;
        co_await m_userStore.deleteDocument(kUsersCollection, uid, token, kUserDocumentLimit);
    } catch (const std::exception &error) {
        qCInfo(lcAccounts).noquote() << "The user document was not deleted:" << error.what();
    }
}

QCoro::Task<core::AccountDeletion> AuthService::deleteAccount(std::optional<QString> password)
{
    using Outcome = core::AccountDeletion::Outcome;
    QPointer<AuthService> self(this);
    std::exception_ptr failure;
    try {
        co_await reauthenticateAndDelete(std::move(password));
    } catch (const RecentLoginRequired &) {
        co_return core::AccountDeletion{Outcome::recentLoginRequired, {}};
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return core::AccountDeletion{Outcome::failed, authErrorMessage(failure)};
    // Gone while it ran: whether the account went too is unknown.
    if (!self)
        co_return core::AccountDeletion{Outcome::failed, authErrorMessage(nullptr)};
    co_return core::AccountDeletion{Outcome::deleted, {}};
}

QCoro::Task<> AuthService::reauthenticateAndDelete(std::optional<QString> password)
{
    const std::optional<cloud::AccountUser> user = currentUser();
    if (!user)
        co_return;
    QPointer<AuthService> self(this);
    if (user->providerIds.contains(kGoogleProvider)) {
        const cloud::IdpCredential credential = co_await googleCredential();
        if (!self)
            co_return;
        co_await m_auth->reauthenticateWithIdp(credential);
    } else if (user->providerIds.contains(kAppleProvider)) {
        // Sign in with Apple has no flow for a Linux desktop app, so an
        // Apple-linked account cannot be confirmed here.
        throw cloud::AuthError(QStringLiteral("apple-unavailable"),
                               QStringLiteral("Sign in with Apple is not available on Linux, so this account cannot "
                                              "be confirmed here."));
    } else if (!user->anonymous && password && !user->email.isEmpty()) {
        co_await m_auth->reauthenticateWithPassword(user->email, *password);
    }
    if (!self)
        co_return;
    if (!user->anonymous) {
        co_await deleteUserDocument(user->uid);
        if (!self)
            co_return;
    }
    try {
        co_await m_auth->deleteCurrentUser(user->uid);
    } catch (const cloud::AuthError &error) {
        if (error.code() == cloud::auth_codes::kRequiresRecentLogin)
            throw RecentLoginRequired();
        throw;
    }
}

QCoro::Task<cloud::IdpCredential> AuthService::googleCredential()
{
    if (!m_google)
        m_google = std::make_unique<cloud::GoogleSignIn>(m_services.google, m_services.http, m_services.browser);
    const cloud::GoogleAccount account = co_await m_google->authenticate();
    if (account.idToken.isEmpty())
        throw cloud::AuthError(QStringLiteral("google-no-token"),
                               QStringLiteral("Google did not return a sign-in token."));
    co_return cloud::IdpCredential::google(account.idToken);
}

QCoro::Task<> AuthService::signOut()
{
    // The browser flow keeps no Google session in the app, so there is no
    // Google sign-out to make.
    m_auth->signOut();
    co_return;
}

}  // namespace velmarine::accounts

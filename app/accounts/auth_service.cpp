/*
 * Carries out account actions through an authentication client and keeps a user document beside
 * each account that has an e-mail address. Coroutines that need the service after an await hold a
 * QPointer to it and stop quietly once it is gone. Deletion runs in a fixed order: confirm the
 * user, revoke an Apple token, remove the document, then delete the account, because the earlier
 * steps need the identity token of a user who still exists. Trouble with the document or the
 * revocation is only logged, while other errors travel to the caller.
 */
#include "app/accounts/auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "app/accounts/accounts_log.h"
#include "app/accounts/auth_error_message.h"
#include "app/accounts/recent_login_required.h"
#include "platform/cloud/auth_error.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

namespace {

// Listeners get the id, the guest flag and the display name; nobody signed in stays an empty
// value.
std::optional<core::AuthUser> authUserOf(const std::optional<cloud::AccountUser> &user)
{
    if (!user)
        return std::nullopt;
    return core::AuthUser{user->uid, user->anonymous, user->displayName};
}

const QString kGoogleProvider = QStringLiteral("google.com");
const QString kAppleProvider = QStringLiteral("apple.com");
constexpr std::chrono::seconds kRevokeDeadline{15};

// Process-wide: set once a Google client was set up, never reset in a run.
bool g_googleSignInInitialised = false;

}  // namespace

// Members are initialised in the order of their declaration, so m_services is filled before the
// two clients read it; the parameter has been moved from by then. m_auth is a child of this object
// and is deleted with it.
AuthService::AuthService(std::shared_ptr<const cloud::CloudApp> app, Services services, QObject *parent)
    : core::AuthStateSource(parent)
    , m_app(app)
    , m_services(std::move(services))
    , m_auth(new cloud::AuthClient(app, {m_services.http, m_services.secrets, m_services.clock}, this))
    , m_userStore(app->options(), kUserDatabase, m_services.http)
{
}

AuthService::~AuthService() = default;

void AuthService::listen()
{
    // A second connection would report each change twice.
    if (m_listening)
        return;
    m_listening = true;
    // Connected before the restore starts, so that the restored user is not missed.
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
    // An empty address counts as none, so callers need to test only the optional.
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
    // A name of spaces only counts as no name: the display name is left alone and the document
    // gets its default name.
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
    // This also keeps guests without an address from getting a document.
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
        // Nothing of this object is used after this await, so `self` need not be tested again.
        co_await m_userStore.setDocument(kUsersCollection, user->uid, fields, QStringLiteral("updatedAt"), token,
                                         kUserDocumentLimit);
    } catch (const std::exception &error) {
        // The account exists whether or not its document was written.
        qCInfo(lcAccounts).noquote() << "The user document was not written:" << error.what();
    }
}

// Has to run while the user is still signed in, since the store call carries their identity token.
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
        // Ends without an exception when nobody is signed in, which is then reported as deleted
        // because there was nothing to remove.
        co_await reauthenticateAndDelete(std::move(password));
    } catch (const RecentLoginRequired &) {
        co_return core::AccountDeletion{Outcome::recentLoginRequired, {}};
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before `self`, so a real error keeps its own text even if the service has gone
    // meanwhile.
    if (failure)
        co_return core::AccountDeletion{Outcome::failed, authErrorMessage(failure)};
    // Gone while it ran: whether the account went too is unknown.
    if (!self)
        co_return core::AccountDeletion{Outcome::failed, authErrorMessage(nullptr)};
    co_return core::AccountDeletion{Outcome::deleted, {}};
}

QCoro::Task<> AuthService::reauthenticateAndDelete(std::optional<QString> password)
{
    // A copy, because the reference from currentUser() may show a different state after an await.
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
        const AppleCredential apple = co_await appleCredential();
        if (!self)
            co_return;
        co_await m_auth->reauthenticateWithIdp(apple.credential);
        if (!self)
            co_return;
        // Uses the code from the confirmation just made, and comes before the deletion because the
        // request needs the user's identity token.
        co_await revokeAppleToken(apple.authorizationCode);
    } else if (!user->anonymous && password && !user->email.isEmpty()) {
        // Without a password this step is skipped and the deletion is tried anyway. If the service
        // then wants a fresh sign-in, the caller gets recentLoginRequired and can ask for the
        // password.
        co_await m_auth->reauthenticateWithPassword(user->email, *password);
    }
    if (!self)
        co_return;
    // Guests get no document in writeUserDocument when they have no address, so there is nothing
    // to remove for them.
    if (!user->anonymous) {
        co_await deleteUserDocument(user->uid);
        if (!self)
            co_return;
    }
    try {
        co_await m_auth->deleteCurrentUser(user->uid);
    } catch (const cloud::AuthError &error) {
        // Only the deletion's own error is translated; the same code from a confirmation step
        // above passes on unchanged and ends as failed.
        if (error.code() == cloud::auth_codes::kRequiresRecentLogin)
            throw RecentLoginRequired();
        // A bare throw keeps the original type, which authErrorMessage needs to choose its text.
        throw;
    }
}

bool AuthService::googleSignInInitialised()
{
    return g_googleSignInInitialised;
}

QCoro::Task<cloud::IdpCredential> AuthService::googleCredential()
{
    // The app has one service per run, so its client is made at most once a run.
    if (!m_google) {
        m_google = std::make_unique<cloud::GoogleSignIn>(m_services.google, m_services.http, m_services.browser);
        // Set after the client was made, so a constructor that throws leaves the flag untouched
        // and the next call tries again.
        g_googleSignInInitialised = true;
    }
    const cloud::GoogleAccount account = co_await m_google->authenticate();
    // This code has its own entry in the table of authErrorMessage.
    if (account.idToken.isEmpty())
        throw cloud::AuthError(QStringLiteral("google-no-token"),
                               QStringLiteral("Google did not return a sign-in token."));
    co_return cloud::IdpCredential::google(account.idToken);
}

QCoro::Task<AppleCredential> AuthService::appleCredential()
{
    // The temporary is destroyed when this statement ends, yet the flow goes on, because
    // credential() hands copies of the settings and the browser to a free function.
    return AppleSignIn(m_services.apple, m_services.browser).credential();
}

QCoro::Task<> AuthService::revokeAppleToken(QString authorizationCode)
{
    QPointer<AuthService> self(this);
    try {
        const QString idToken = co_await m_auth->idToken();
        if (!self)
            co_return;
        // An emulator serves the public host's paths under its own address.
        const cloud::CloudOptions &options = m_app->options();
        // With an emulator at X the request goes to
        // X/identitytoolkit.googleapis.com/v2/accounts:revokeToken; without one it goes to the
        // public host.
        const QString base = options.authUrl.isEmpty()
            ? QStringLiteral("https://identitytoolkit.googleapis.com")
            : options.authUrl + QStringLiteral("/identitytoolkit.googleapis.com");
        net::HttpRequest request;
        request.method = "POST";
        request.url = QUrl(base + QStringLiteral("/v2/accounts:revokeToken?key=")
                           + QString::fromLatin1(QUrl::toPercentEncoding(options.apiKey)));
        request.contentType = "application/json";
        // CODE tells the service that the token field holds an authorization code and not an
        // access or refresh token.
        request.body = QJsonDocument(QJsonObject{{QStringLiteral("providerId"), kAppleProvider},
                                                 {QStringLiteral("tokenType"), QStringLiteral("CODE")},
                                                 {QStringLiteral("token"), authorizationCode},
                                                 {QStringLiteral("idToken"), idToken}})
                           .toJson(QJsonDocument::Compact);
        request.deadline = kRevokeDeadline;
        const net::HttpResponse response = co_await m_services.http->send(std::move(request));
        // No reply and any status but 200 are treated alike: logged, without an exception, so the
        // deletion is not held up.
        if (!response.replied() || response.status != 200)
            qCInfo(lcAccounts) << "The Apple token was not revoked; the deletion goes on";
    } catch (const std::exception &) {
        qCInfo(lcAccounts) << "The Apple token was not revoked; the deletion goes on";
    }
}

QCoro::Task<> AuthService::signOut()
{
    // A Google sign-out would only matter for a Google session the app keeps;
    // the browser flow keeps none (every Google step asks for the account
    // again), so there is nothing to end even when Google was used this run.
    m_auth->signOut();
    // Makes this a coroutine, as the task return type needs; the sign-out itself is already done
    // when the call returns.
    co_return;
}

}  // namespace velmarine::accounts

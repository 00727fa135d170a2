/*
 * Keeps one user signed in across restarts and hands out ID tokens, refreshing them when needed. A
 * sign-in obtains tokens, looks up the account and installs a session through setSession(), which
 * also stores it and reports a changed user; restore() brings the stored session back and has it
 * checked in the background. At a co_await the client may be destroyed or the user replaced. Code
 * therefore tests a QPointer after waiting and, where the same session must still be in place,
 * compares m_generation with the value from before.
 */
#include "platform/cloud/auth_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "platform/cloud/auth_error.h"
#include "platform/cloud/cloud_log.h"
#include "platform/util/detached_task.h"

namespace velmarine::cloud {

// The live sign-in, of which only the user and the refresh token are stored. m_user is a separate
// copy of the user, the one last reported, so changes to session->user must be carried over to it.
struct AuthClient::Session
{
    AccountUser user;
    QString idToken;  // empty until the first refresh after a restart
    QString refreshToken;
    // A point on m_clock, not a wall-clock time: a token received at 100 s that lasts 3600 s ends
    // at 3700 s.
    util::MonotonicClock::Duration idTokenEnd{0};
};

namespace {

AccountUser userOf(const AccountInfo &info)
{
    AccountUser user;
    user.uid = info.localId;
    user.email = info.email;
    user.displayName = info.displayName;
    user.providerIds = info.providerIds;
    // A guest has neither an address nor a linked provider.
    user.anonymous = info.providerIds.isEmpty() && info.email.isEmpty();
    return user;
}

// The ID token is left out, so a restored session has to refresh before its first request. The
// field names must match those read by parseKeptSecret().
QByteArray keptSecretOf(const AccountUser &user, const QString &refreshToken)
{
    const QJsonObject kept{
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("uid"), user.uid},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("displayName"), user.displayName},
        {QStringLiteral("anonymous"), user.anonymous},
        {QStringLiteral("providers"), QJsonArray::fromStringList(user.providerIds)},
    };
    return QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

// The user and refresh token of a kept secret; none when it is not one of ours.
std::optional<std::pair<AccountUser, QString>> parseKeptSecret(const QByteArray &secret)
{
    // Bytes that are not JSON give an empty object here, and thus empty strings below, which the
    // final check turns into no result.
    const QJsonObject kept = QJsonDocument::fromJson(secret).object();
    AccountUser user;
    user.uid = kept.value(QStringLiteral("uid")).toString();
    user.email = kept.value(QStringLiteral("email")).toString();
    user.displayName = kept.value(QStringLiteral("displayName")).toString();
    user.anonymous = kept.value(QStringLiteral("anonymous")).toBool();
    for (const QJsonValue provider : kept.value(QStringLiteral("providers")).toArray())
        if (provider.isString())
            user.providerIds.append(provider.toString());
    const QString refreshToken = kept.value(QStringLiteral("refreshToken")).toString();
    // Without these two a session can be neither identified nor refreshed; the other fields may be
    // missing.
    if (user.uid.isEmpty() || refreshToken.isEmpty())
        return std::nullopt;
    return std::make_pair(user, refreshToken);
}

// Answers that say the kept sign-in is no longer any good, as opposed to the
// service being out of reach.
bool refusesSession(const AuthError &error)
{
    using namespace auth_codes;
    return error.code() == kInvalidUserToken || error.code() == kUserTokenExpired || error.code() == kUserDisabled
        || error.code() == kUserNotFound;
}

}  // namespace

AuthClient::AuthClient(std::shared_ptr<const CloudApp> app, Services services, QObject *parent)
    : QObject(parent)
    , m_app(std::move(app))
    , m_http(std::move(services.http))
    , m_secrets(std::move(services.secrets))
    , m_clock(services.clock ? std::move(services.clock) : util::MonotonicClock::system())
    , m_accounts(m_app->options(), m_http)
    , m_tokens(m_app->options(), m_http)
{
}

// Defined here, where Session is a complete type, so that the session can be deleted.
AuthClient::~AuthClient() = default;

QString AuthClient::secretKey() const
{
    // Separates the stored sign-ins of different projects and apps: project "p" with app "main"
    // uses "account/p/main".
    return QStringLiteral("account/%1/%2").arg(options().projectId, m_app->name());
}

QCoro::Task<> AuthClient::restore()
{
    QPointer<AuthClient> self(this);
    // The store is read once per client. Later calls only report the current user again.
    if (!m_restoreRead) {
        m_restoreRead = true;
        const quint64 generation = m_generation;
        // A local reference keeps the store alive if the client is destroyed during the read.
        const std::shared_ptr<SecretStore> secrets = m_secrets;
        const std::optional<QByteArray> kept = co_await secrets->read(secretKey());
        if (!self)
            co_return;
        // A sign-in made before or while the keyring was read wins over the kept user.
        if (kept && generation == m_generation && !m_session) {
            if (auto parsed = parseKeptSecret(*kept)) {
                auto session = std::make_unique<Session>();
                session->user = parsed->first;
                session->refreshToken = parsed->second;
                m_user = session->user;
                m_session = std::move(session);
                // Counts as a change of user, so work begun before it notices. The new number is
                // handed to the background check, which stops once another session takes over.
                ++m_generation;
                util::startDetached(refreshKeptSession(m_generation), QStringLiteral("Refreshing the kept sign-in"));
            } else {
                qCWarning(lcCloud) << "The kept sign-in is unreadable; it is dropped";
                // There is no session at this point, so the writer removes the stored entry.
                keepSession();
            }
        }
    }
    // Emitted even when nobody is signed in, so listeners learn that the restore has finished.
    emit userChanged(m_user);
}

// Checks a restored session with the service and picks up changed account details. The generation
// is passed in so that the check stays tied to the session it was started for.
QCoro::Task<> AuthClient::refreshKeptSession(quint64 generation)
{
    QPointer<AuthClient> self(this);
    try {
        const QString token = co_await idToken();
        if (!self || generation != m_generation)
            co_return;
        const AccountInfo info = co_await m_accounts.lookup(token);
        if (!self || generation != m_generation)
            co_return;
        AccountUser user = userOf(info);
        // Thrown to the handler below, which treats this code as a refusal and signs out.
        if (user.uid != m_session->user.uid)
            throw AuthError(auth_codes::kInvalidUserToken);
        // An unchanged user causes neither a write nor a signal.
        if (user != m_user) {
            m_session->user = user;
            m_user = user;
            keepSession();
            emit userChanged(m_user);
        }
    } catch (const AuthError &error) {
        // When idToken() is refused it signs out by itself. The generation has then moved on, so
        // this returns instead of signing out a second time.
        if (!self || generation != m_generation)
            co_return;
        if (!refusesSession(error)) {
            // Offline or the service is unwell: the user stays signed in.
            qCInfo(lcCloud).noquote() << "The kept sign-in could not be checked now:" << error.code();
            co_return;
        }
        qCInfo(lcCloud).noquote() << "The kept sign-in was refused:" << error.code();
        signOut();
    }
}

// Replaces the session, or ends it when given null. The generation moves first, so coroutines
// waiting with the old number drop their results.
void AuthClient::setSession(std::unique_ptr<Session> session)
{
    ++m_generation;
    m_session = std::move(session);
    const std::optional<AccountUser> user = m_session ? std::optional<AccountUser>(m_session->user)
                                                      : std::optional<AccountUser>();
    // Must follow the assignment of m_session, which is what the writer stores.
    keepSession();
    // Signing in again as the same user with the same details renews the tokens without a signal.
    if (user != m_user) {
        m_user = user;
        emit userChanged(m_user);
    }
}

// Turns fresh tokens into the current session. The lookup comes first, so if it fails the previous
// session stays in place.
QCoro::Task<AccountUser> AuthClient::adopt(AuthTokens tokens)
{
    QPointer<AuthClient> self(this);
    const AccountInfo info = co_await m_accounts.lookup(tokens.idToken);
    if (!self)
        throw AuthError(auth_codes::kNoCurrentUser, QStringLiteral("the account service closed"));
    auto session = std::make_unique<Session>();
    session->user = userOf(info);
    session->idToken = tokens.idToken;
    session->refreshToken = tokens.refreshToken;
    session->idTokenEnd = m_clock->now() + tokens.expiresIn;
    const AccountUser user = session->user;
    setSession(std::move(session));
    co_return user;
}

// Awaits a sign-in and adopts its tokens. The check in between is needed because adopt() uses
// members straight away, and the client may be gone by the time the tokens arrive.
QCoro::Task<AccountUser> AuthClient::adoptWhenAlive(QCoro::Task<AuthTokens> signIn)
{
    QPointer<AuthClient> self(this);
    AuthTokens tokens = co_await std::move(signIn);
    if (!self)
        throw AuthError(auth_codes::kNoCurrentUser, QStringLiteral("the account service closed"));
    co_return co_await adopt(std::move(tokens));
}

QCoro::Task<AccountUser> AuthClient::createUserWithPassword(QString email, QString password)
{
    return adoptWhenAlive(m_accounts.signUp(email, password));
}

QCoro::Task<AccountUser> AuthClient::signInWithPassword(QString email, QString password)
{
    return adoptWhenAlive(m_accounts.signInWithPassword(email, password));
}

QCoro::Task<AccountUser> AuthClient::signInAnonymously()
{
    return adoptWhenAlive(m_accounts.signUpAnonymously());
}

QCoro::Task<> AuthClient::sendPasswordResetEmail(QString email)
{
    // Needs no session and leaves the signed-in user as it is.
    return m_accounts.sendPasswordResetEmail(email);
}

QCoro::Task<> AuthClient::updateDisplayName(QString displayName)
{
    QPointer<AuthClient> self(this);
    const quint64 generation = m_generation;
    const QString token = co_await idToken();
    // The token belongs to the user at the start of the call; after a switch the name would go to
    // the wrong account.
    if (!self || generation != m_generation)
        throw AuthError(auth_codes::kNoCurrentUser, QStringLiteral("the signed-in user changed"));
    co_await m_accounts.updateDisplayName(token, displayName);
    // The service has accepted the name by now, so a user change here is no error; only the local
    // copy is left alone.
    if (!self || generation != m_generation || !m_session)
        co_return;
    m_session->user.displayName = displayName;
    m_user = m_session->user;
    keepSession();
    emit userChanged(m_user);
}

QCoro::Task<> AuthClient::reauthenticateWithPassword(QString email, QString password)
{
    if (!m_session)
        throw AuthError(auth_codes::kNoCurrentUser);
    QPointer<AuthClient> self(this);
    const AuthTokens tokens = co_await m_accounts.signInWithPassword(email, password);
    if (!self)
        throw AuthError(auth_codes::kNoCurrentUser);
    co_await reauthenticate(tokens);
}

QCoro::Task<> AuthClient::reauthenticateWithIdp(IdpCredential credential)
{
    if (!m_session)
        throw AuthError(auth_codes::kNoCurrentUser);
    QPointer<AuthClient> self(this);
    // The credential carries the token itself; the address only has to be a valid one.
    const AuthTokens tokens = co_await m_accounts.signInWithIdp(credential.postBody,
                                                                QStringLiteral("http://127.0.0.1"));
    if (!self)
        throw AuthError(auth_codes::kNoCurrentUser);
    // Signing out is possible during the request, so reauthenticate() checks the session again
    // itself.
    co_await reauthenticate(tokens);
}

QCoro::Task<> AuthClient::reauthenticate(AuthTokens tokens)
{
    // The service signs in whoever the credential names. Only the current user
    // may be confirmed this way: taking another account's tokens here would
    // switch users without a word, and a deletion would then remove that account.
    if (!m_session)
        throw AuthError(auth_codes::kNoCurrentUser);
    if (tokens.localId != m_session->user.uid) {
        qCWarning(lcCloud) << "Re-authentication named another account; the signed-in user stays as it was";
        throw AuthError(auth_codes::kUserMismatch,
                        QStringLiteral("That is not the account you are signed in with. Choose the same account."));
    }
    // The session is updated in place and not through setSession(): the user is the same, so the
    // generation stays and other waiting work remains valid.
    m_session->idToken = tokens.idToken;
    m_session->idTokenEnd = m_clock->now() + tokens.expiresIn;
    if (m_session->refreshToken != tokens.refreshToken) {
        m_session->refreshToken = tokens.refreshToken;
        keepSession();
    }
    co_return;
}

QCoro::Task<> AuthClient::deleteCurrentUser(QString expectedUid)
{
    if (!m_session)
        throw AuthError(auth_codes::kNoCurrentUser);
    // The caller names the account it means to delete, so a switch of users before this call
    // cannot redirect the deletion.
    if (m_session->user.uid != expectedUid)
        throw AuthError(auth_codes::kUserMismatch, QStringLiteral("The signed-in user changed. Nothing was deleted."));
    QPointer<AuthClient> self(this);
    const quint64 generation = m_generation;
    const QString token = co_await idToken();
    if (!self || generation != m_generation)
        throw AuthError(auth_codes::kNoCurrentUser, QStringLiteral("the signed-in user changed"));
    co_await m_accounts.deleteAccount(token);
    // If another user signed in during the request, that session is kept.
    if (self && generation == m_generation)
        signOut();
}

// Returns the held ID token while it lasts, else refreshes it. A refusal by the service ends the
// session before the error is passed on; other failures, such as being offline, leave it in place.
QCoro::Task<QString> AuthClient::idToken()
{
    if (!m_session)
        throw AuthError(auth_codes::kNoCurrentUser);
    // The margin keeps a token from running out on its way to the service. If it were 60 s, a
    // token ending at 3600 s would be reused until just before 3540 s.
    if (!m_session->idToken.isEmpty() && m_clock->now() + kRefreshMargin < m_session->idTokenEnd)
        // A copy: QCoro's return_value moves from any non-const lvalue it is given.
        co_return QString(m_session->idToken);

    QPointer<AuthClient> self(this);
    const quint64 generation = m_generation;
    const QString uid = m_session->user.uid;
    AuthTokens tokens;
    try {
        tokens = co_await m_tokens.refresh(m_session->refreshToken);
    } catch (const AuthError &error) {
        if (self && generation == m_generation && refusesSession(error)) {
            qCInfo(lcCloud).noquote() << "The sign-in was refused on refresh:" << error.code();
            signOut();
        }
        throw;
    }
    // Storing these tokens now would put one user's tokens into another user's session.
    if (!self || generation != m_generation)
        throw AuthError(auth_codes::kUserTokenExpired, QStringLiteral("the signed-in user changed"));
    if (tokens.localId != uid) {
        signOut();
        throw AuthError(auth_codes::kInvalidUserToken, QStringLiteral("the token service named another user"));
    }
    m_session->idToken = tokens.idToken;
    m_session->idTokenEnd = m_clock->now() + tokens.expiresIn;
    // The stored secret is rewritten only when the service has issued a new refresh token.
    if (m_session->refreshToken != tokens.refreshToken) {
        m_session->refreshToken = tokens.refreshToken;
        keepSession();
    }
    co_return tokens.idToken;
}

void AuthClient::signOut()
{
    setSession(nullptr);
}

// Requests a store update. While a writer is running the flag is enough, because its loop looks at
// it again after each write.
void AuthClient::keepSession()
{
    m_secretDirty = true;
    if (!m_secretWriterRunning)
        util::startDetached(writeKeptSecret(), QStringLiteral("Keeping the sign-in"));
}

QCoro::Task<> AuthClient::writeKeptSecret()
{
    QPointer<AuthClient> self(this);
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    // Worked out before the first wait, since secretKey() uses members.
    const QString key = secretKey();
    m_secretWriterRunning = true;
    while (self && m_secretDirty) {
        // Cleared before the wait, so that a change made during a write sets it again and causes
        // another round. A sign-out during the write of a sign-in is thus followed by a removal,
        // and the store ends up empty.
        m_secretDirty = false;
        // The session is read afresh in each round, so several changes during one write are
        // covered by a single further one.
        if (m_session)
            co_await secrets->write(key, keptSecretOf(m_session->user, m_session->refreshToken));
        else
            co_await secrets->remove(key);
    }
    if (self)
        m_secretWriterRunning = false;
}

}  // namespace velmarine::cloud

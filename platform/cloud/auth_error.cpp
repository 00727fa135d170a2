/*
 * Turns the error text of the authentication service into an AuthError that callers can tell apart
 * by code. authErrorFromRest splits the text into a code and a detail, sorts out text that is not
 * a code at all, then looks the code up in a fixed table. The table supplies the client-side code
 * and, for some entries, a sentence to show when the service sent no detail. Codes outside the
 * table are converted by spelling alone, so a new service code still yields a usable error.
 */
#include "platform/cloud/auth_error.h"

#include <QHash>
#include <QRegularExpression>

namespace velmarine::cloud {

namespace {

// Server text shown to people is cut to a sentence or two.
constexpr qsizetype kMaxDetail = 200;

// One table entry. Several REST codes may share one client code, as EMAIL_NOT_FOUND and
// USER_NOT_FOUND do.
struct KnownCode
{
    QString code;
    QString message;  // used when the service gave none
};

const QHash<QString, KnownCode> &knownRestCodes()
{
    using namespace auth_codes;
    // Built on the first call and kept, so the reference returned stays valid for the rest of the
    // run.
    static const QHash<QString, KnownCode> codes{
        {QStringLiteral("EMAIL_EXISTS"), {kEmailAlreadyInUse, {}}},
        {QStringLiteral("WEAK_PASSWORD"), {kWeakPassword, {}}},
        {QStringLiteral("INVALID_EMAIL"), {kInvalidEmail, {}}},
        {QStringLiteral("MISSING_EMAIL"), {kInvalidEmail, {}}},
        {QStringLiteral("MISSING_PASSWORD"), {kMissingPassword, QStringLiteral("Enter your password.")}},
        {QStringLiteral("EMAIL_NOT_FOUND"), {kUserNotFound, {}}},
        {QStringLiteral("USER_NOT_FOUND"), {kUserNotFound, {}}},
        {QStringLiteral("INVALID_PASSWORD"), {kWrongPassword, {}}},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), {kInvalidCredential, {}}},
        {QStringLiteral("INVALID_IDP_RESPONSE"), {kInvalidCredential, {}}},
        {QStringLiteral("USER_DISABLED"), {kUserDisabled, QStringLiteral("This account has been disabled.")}},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), {kTooManyRequests, {}}},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), {kRequiresRecentLogin, {}}},
        {QStringLiteral("TOKEN_EXPIRED"), {kUserTokenExpired, QStringLiteral("Please sign in again.")}},
        {QStringLiteral("INVALID_ID_TOKEN"), {kInvalidUserToken, QStringLiteral("Please sign in again.")}},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), {kInvalidUserToken, QStringLiteral("Please sign in again.")}},
        {QStringLiteral("INVALID_OOB_CODE"),
         {QStringLiteral("invalid-action-code"), QStringLiteral("This link has expired or was used already.")}},
        {QStringLiteral("OPERATION_NOT_ALLOWED"),
         {QStringLiteral("operation-not-allowed"), QStringLiteral("This way of signing in is turned off.")}},
        {QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED"), {QStringLiteral("credential-already-in-use"), {}}},
    };
    return codes;
}

}  // namespace

// The base class is initialised first, so the what() text is built before code and message are
// moved into the members.
AuthError::AuthError(QString code, QString message)
    : std::runtime_error((message.isEmpty() ? code : QStringLiteral("%1: %2").arg(code, message)).toStdString())
    , m_code(std::move(code))
    , m_message(std::move(message))
{
}

AuthError authErrorFromRest(const QString &restMessage)
{
    // "CODE : detail" or just "CODE"; the API-key refusal is a sentence of its own.
    const qsizetype colon = restMessage.indexOf(QStringLiteral(" : "));
    // For "WEAK_PASSWORD : Too short" the separator is at 13, so the code is the first 13
    // characters and the detail starts at 16, past the three characters " : ".
    const QString restCode = (colon < 0 ? restMessage : restMessage.left(colon)).trimmed();
    QString detail = colon < 0 ? QString() : restMessage.mid(colon + 3).trimmed();
    // Has to come before the form check below, which this sentence would fail and so end up as
    // internal-error.
    if (restCode.contains(QStringLiteral("API key")))
        return AuthError(QStringLiteral("invalid-api-key"), restCode.left(kMaxDetail));
    // Anything but an upper-case code is prose of some other layer (a proxy, a
    // gateway): keep it as the detail of an internal error.
    static const QRegularExpression codeForm(QStringLiteral("^[A-Z][A-Z0-9_]{0,63}$"));
    // The whole text is kept here, not restCode, because prose may itself hold " : " and would
    // lose its second half.
    if (!codeForm.match(restCode).hasMatch())
        return AuthError(auth_codes::kInternalError, restMessage.trimmed().left(kMaxDetail));
    detail = detail.left(kMaxDetail);
    // The service's own detail wins over the table's sentence, which fills in when the detail is
    // empty.
    if (const auto found = knownRestCodes().constFind(restCode); found != knownRestCodes().constEnd())
        return AuthError(found->code, detail.isEmpty() ? found->message : detail);
    // For example, "QUOTA_EXCEEDED" becomes "quota-exceeded", with whatever detail came along.
    return AuthError(restCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-')), detail);
}

}  // namespace velmarine::cloud

/*
 * Turns a caught exception into one sentence for people by rethrowing it and letting the catch
 * clauses sort it by type. Google and Apple errors become "cancelled" or "failed", authentication
 * errors are looked up by their code, and whatever is left ends in one general sentence.
 */
#include "app/accounts/auth_error_message.h"

#include <QHash>

#include "app/accounts/apple_sign_in.h"
#include "platform/cloud/auth_error.h"
#include "platform/cloud/google_sign_in.h"

namespace velmarine::accounts {

namespace {

QString authenticationText(const cloud::AuthError &error)
{
    using namespace cloud::auth_codes;
    // An unknown address and a wrong password read the same, so the text does not tell whether an
    // account exists.
    static const QString incorrect = QStringLiteral("Email or password is incorrect.");
    static const QHash<QString, QString> texts{
        {kInvalidEmail, QStringLiteral("That email address does not look right.")},
        {kUserNotFound, incorrect},
        {kWrongPassword, incorrect},
        {kInvalidCredential, incorrect},
        {kEmailAlreadyInUse, QStringLiteral("An account with this email already exists. Try signing in.")},
        {kWeakPassword, QStringLiteral("Choose a password with at least 6 characters.")},
        {kNetworkRequestFailed, QStringLiteral("No internet connection.")},
        {kTooManyRequests, QStringLiteral("Too many attempts. Please wait a moment and try again.")},
        {QStringLiteral("google-no-token"), QStringLiteral("Google sign-in did not complete. Please try again.")},
        {QStringLiteral("apple-no-token"), QStringLiteral("Apple sign-in did not complete. Please try again.")},
        {kRequiresRecentLogin, QStringLiteral("Please sign in again to continue.")},
    };
    // The table wins over the error's own message, which is used only for codes not listed here;
    // without a message the bare code is shown.
    if (const auto found = texts.constFind(error.code()); found != texts.constEnd())
        return *found;
    if (!error.message().isEmpty())
        return error.message();
    return QStringLiteral("Something went wrong (%1).").arg(error.code());
}

}  // namespace

QString authErrorMessage(std::exception_ptr error)
{
    try {
        // Rethrowing a null pointer is undefined, so null skips the throw and reaches the last
        // return; deleteAccount relies on this.
        if (error)
            std::rethrow_exception(error);
    } catch (const cloud::GoogleSignInError &googleError) {
        return googleError.code() == QLatin1String("canceled")
            ? QStringLiteral("Google sign-in was cancelled.")
            : QStringLiteral("Google sign-in failed. Please try again.");
    } catch (const AppleSignInError &appleError) {
        // Codes such as "timed-out" and "not-configured" share the "failed" text.
        return appleError.code() == QLatin1String("canceled")
            ? QStringLiteral("Apple sign-in was cancelled.")
            : QStringLiteral("Apple sign-in failed. Please try again.");
    } catch (const cloud::AuthError &authError) {
        return authenticationText(authError);
    } catch (...) {
    }
    return QStringLiteral("Something went wrong. Please try again.");
}

}  // namespace velmarine::accounts

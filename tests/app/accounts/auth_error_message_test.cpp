// The one text people see for each kind of account failure.
#include <gtest/gtest.h>

#include "app/accounts/apple_sign_in.h"
#include "app/accounts/auth_error_message.h"
#include "app/accounts/recent_login_required.h"
#include "platform/cloud/auth_error.h"
#include "platform/cloud/google_sign_in.h"

using namespace velmarine;

// Each row wraps a failure in an exception_ptr, the form in which a catch block passes it on
// through std::current_exception(), and compares the resulting text exactly. The rows also cover
// exceptions that are not account errors, a thrown int and a null pointer, which share one general
// text.
TEST(AuthErrorMessage, GivesEachFailureItsText)
{
    // The message is left empty where the code alone decides the text. Rows that give one show
    // both outcomes: the message of "user-disabled" is displayed as it stands, while "service
    // detail" for "email-already-in-use" is replaced by fixed wording.
    const auto auth = [](const char *code, const char *message = "") {
        return std::make_exception_ptr(cloud::AuthError(QString::fromUtf8(code), QString::fromUtf8(message)));
    };
    // The message "x" appears in no expected text, so a row fails if the error's own message is
    // shown.
    const auto google = [](const char *code) {
        return std::make_exception_ptr(cloud::GoogleSignInError(QString::fromUtf8(code), QStringLiteral("x")));
    };
    const auto apple = [](const char *code) {
        return std::make_exception_ptr(accounts::AppleSignInError(QString::fromUtf8(code), QStringLiteral("x")));
    };
    // An unlisted AuthError code is quoted, so "quota-exceeded" gives "Something went wrong
    // (quota-exceeded).", but the "disk full" of a runtime_error is not shown. The three
    // wrong-login codes share one text, which does not tell whether the address or the password
    // was wrong.
    const std::pair<std::exception_ptr, const char *> cases[] = {
        {apple("canceled"), "Apple sign-in was cancelled."},
        {apple("failed"), "Apple sign-in failed. Please try again."},
        {apple("not-configured"), "Apple sign-in failed. Please try again."},
        {auth("apple-no-token", "Apple did not return a sign-in token."),
         "Apple sign-in did not complete. Please try again."},
        {google("canceled"), "Google sign-in was cancelled."},
        {google("timed-out"), "Google sign-in failed. Please try again."},
        {google("not-configured"), "Google sign-in failed. Please try again."},
        {std::make_exception_ptr(std::runtime_error("disk full")), "Something went wrong. Please try again."},
        {std::make_exception_ptr(accounts::RecentLoginRequired()), "Something went wrong. Please try again."},
        {std::make_exception_ptr(42), "Something went wrong. Please try again."},
        {nullptr, "Something went wrong. Please try again."},
        {auth("invalid-email"), "That email address does not look right."},
        {auth("user-not-found"), "Email or password is incorrect."},
        {auth("wrong-password"), "Email or password is incorrect."},
        {auth("invalid-credential"), "Email or password is incorrect."},
        {auth("email-already-in-use", "service detail"), "An account with this email already exists. Try signing in."},
        {auth("weak-password", "Password should be at least 6 characters"),
         "Choose a password with at least 6 characters."},
        {auth("network-request-failed"), "No internet connection."},
        {auth("too-many-requests"), "Too many attempts. Please wait a moment and try again."},
        {auth("google-no-token", "Google did not return a sign-in token."),
         "Google sign-in did not complete. Please try again."},
        {auth("requires-recent-login"), "Please sign in again to continue."},
        {auth("user-mismatch", "That is not the account you are signed in with. Choose the same account."),
         "That is not the account you are signed in with. Choose the same account."},
        {auth("user-disabled", "This account has been disabled."), "This account has been disabled."},
        {auth("quota-exceeded"), "Something went wrong (quota-exceeded)."},
    };
    // The rows have no names, so the expected text is printed to identify the one that failed.
    for (const auto &[error, text] : cases)
        EXPECT_EQ(accounts::authErrorMessage(error), QString::fromUtf8(text)) << text;
}

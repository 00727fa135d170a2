/*
 * Runs the account actions of the sign-in screen one at a time and keeps the state the screen
 * shows. Each public action first returns if m_busy is set, then checks its input and starts
 * runBusy as a detached task. runBusy raises the flag, awaits the service call, turns an exception
 * into a message and lowers the flag, emitting changed() at the start and the end. Views read the
 * state again on that signal, so every change of state has to be followed by it.
 */
#include "app/accounts/sign_in_form.h"

#include <QPointer>

#include "app/accounts/auth_error_message.h"
#include "app/accounts/auth_service.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

SignInForm::SignInForm(AuthService &auth, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
{
}

void SignInForm::setErrorText(std::optional<QString> text)
{
    if (m_errorText == text)
        return;
    m_errorText = std::move(text);
    emit changed();
}

QCoro::Task<> SignInForm::runBusy(std::function<QCoro::Task<>()> action, bool announceResetMail)
{
    // The action is held by value in the coroutine, so its captured texts last through the await.
    // The form itself may not, hence the guarded pointer.
    QPointer<SignInForm> self(this);
    m_busy = true;
    m_errorText.reset();
    emit changed();
    // Kept in a local because m_errorText may only be touched once self has been checked.
    std::optional<QString> failure;
    try {
        co_await action();
    } catch (...) {
        failure = authErrorMessage(std::current_exception());
    }
    // The screen may have gone while the action ran (a sign-in replaces it).
    if (!self)
        co_return;
    // A failure replaces the announcement. resetMailSent is emitted while m_busy is still true, so
    // an action started from its slot would be ignored.
    if (failure)
        m_errorText = failure;
    else if (announceResetMail)
        emit resetMailSent();
    m_busy = false;
    emit changed();
}

void SignInForm::submit(const QString &email, const QString &password, const QString &name)
{
    if (m_busy)
        return;
    // Only the address is trimmed; spaces in a password count, and the name goes on as typed, even
    // when empty.
    const QString address = email.trimmed();
    if (address.isEmpty() || password.isEmpty()) {
        setErrorText(QStringLiteral("Enter your email and password."));
        return;
    }
    // The lambdas capture the service and copies of the texts, not the form, because the call may
    // outlast the form. The service must therefore outlive any running action.
    AuthService *auth = &m_auth;
    if (m_createMode)
        util::startDetached(
            runBusy([auth, address, name, password] { return auth->createAccount(address, name, password); }, false),
            QStringLiteral("Creating an account"));
    else
        util::startDetached(runBusy([auth, address, password] { return auth->signIn(address, password); }, false),
                            QStringLiteral("Signing in"));
}

void SignInForm::forgotPassword(const QString &email)
{
    if (m_busy)
        return;
    const QString address = email.trimmed();
    if (address.isEmpty()) {
        setErrorText(QStringLiteral("Type your email above first, then tap \"Forgot password\"."));
        return;
    }
    AuthService *auth = &m_auth;
    // True makes runBusy emit resetMailSent when the call ends without an exception.
    util::startDetached(runBusy([auth, address] { return auth->sendPasswordReset(address); }, true),
                        QStringLiteral("Sending the password-reset mail"));
}

void SignInForm::toggleMode()
{
    // The mode stays put during an action, so the screen cannot switch forms under a running
    // request.
    if (m_busy)
        return;
    m_createMode = !m_createMode;
    m_errorText.reset();
    emit changed();
}

void SignInForm::continueAsGuest()
{
    if (m_busy)
        return;
    AuthService *auth = &m_auth;
    util::startDetached(runBusy([auth] { return auth->signInAsGuest(); }, false),
                        QStringLiteral("Signing in as a guest"));
}

}  // namespace velmarine::accounts

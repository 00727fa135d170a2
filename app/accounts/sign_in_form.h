#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace velmarine::accounts {

class AuthService;

// The sign-in screen's state and rules: sign-in or create mode, the busy flag
// while one account action runs, and the message under the fields. While busy
// every action does nothing. The view shows what it holds and passes the
// fields' texts in.
class SignInForm final : public QObject
{
    Q_OBJECT

public:
    explicit SignInForm(AuthService &auth, QObject *parent = nullptr);

    bool createMode() const { return m_createMode; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    // The main button: signs in, or creates the account in create mode.
    void submit(const QString &email, const QString &password, const QString &name);
    // "Forgot password?": sends the reset mail to the typed address.
    void forgotPassword(const QString &email);
    // Switches between signing in and creating an account; the message goes.
    void toggleMode();
    // "Continue as guest".
    void continueAsGuest();

signals:
    void changed();
    // The password-reset mail went out.
    void resetMailSent();

private:
    QCoro::Task<> runBusy(std::function<QCoro::Task<>()> action, bool announceResetMail);
    void setErrorText(std::optional<QString> text);

    AuthService &m_auth;
    bool m_createMode = false;
    bool m_busy = false;
    std::optional<QString> m_errorText;
};

}  // namespace velmarine::accounts

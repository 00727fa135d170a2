#pragma once

#include <QLabel>
#include <QWidget>

namespace velmarine::accounts {

class AuthService;
class SignInButton;
class SignInField;
class SignInForm;

// The first screen while accounts exist and nobody is signed in: sign in with
// e-mail and password, create an account, ask for a password-reset mail or
// continue as a guest. Always dark over the violet backdrop, in a centred
// column at most 320 px wide that scrolls when the window is small. It never
// navigates: the gate replaces it once the authentication stream has a user.
class SignInScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit SignInScreen(AuthService &auth, QWidget *parent = nullptr);

    SignInForm &form() { return *m_form; }
    SignInField *nameField() const { return m_name; }
    SignInField *emailField() const { return m_email; }
    SignInField *passwordField() const { return m_password; }
    QLabel *errorLabel() const { return m_error; }
    SignInButton *mainButton() const { return m_main; }
    SignInButton *modeButton() const { return m_mode; }
    SignInButton *forgotButton() const { return m_forgot; }
    SignInButton *guestButton() const { return m_guest; }

private:
    QWidget *buildColumn();
    void refresh();

    SignInForm *m_form;
    QWidget *m_nameBlock = nullptr;
    QWidget *m_errorBlock = nullptr;
    SignInField *m_name = nullptr;
    SignInField *m_email = nullptr;
    SignInField *m_password = nullptr;
    QLabel *m_error = nullptr;
    SignInButton *m_main = nullptr;
    SignInButton *m_mode = nullptr;
    SignInButton *m_forgot = nullptr;
    SignInButton *m_guest = nullptr;
};

}  // namespace velmarine::accounts

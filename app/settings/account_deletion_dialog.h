#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;

namespace velmarine::core {
class AccountActions;
class AuthStateSource;
}  // namespace velmarine::core
namespace velmarine::ui {
class AppDialog;
}

namespace velmarine::settings {

// The content of "Delete your account?": the warning, the password field for a
// real account (a guest has none), and the error of the last attempt. The
// dialog stays open on every failure, so the user can type the password or
// try again; nothing is deleted on this machine.
class AccountDeletionDialog final : public QWidget
{
    Q_OBJECT

public:
    AccountDeletionDialog(QPointer<core::AuthStateSource> state, core::AccountActions *actions,
                          QWidget *parent = nullptr);

    // The dialog over the context's window; a tap outside gives no result.
    static ui::AppDialog *create(const QWidget *context, QPointer<core::AuthStateSource> state,
                                 core::AccountActions *actions);

    // Null for a guest.
    QLineEdit *passwordField() const { return m_password; }
    QLabel *errorLabel() const { return m_error; }

    // The "Delete" button: deletes with the password (none for a guest) and
    // closes the dialog with true once deleted.
    QCoro::Task<> deleteAccount();

    QSize sizeHint() const override;

private:
    void showError(const QString &text);

    QPointer<core::AuthStateSource> m_state;
    core::AccountActions *m_actions;
    bool m_guest;
    QLineEdit *m_password = nullptr;
    QLabel *m_error;
};

// The "Delete account" row, once the settings sheet has closed: runs the
// dialog, then "Your account was deleted." while the context is still there.
QCoro::Task<> confirmDeleteAccount(QPointer<QWidget> context, QPointer<core::AuthStateSource> state,
                                   core::AccountActions *actions);

}  // namespace velmarine::settings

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
class AppButton;
class AppDialog;
}  // namespace velmarine::ui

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

    // What the dialog closes with besides true (deleted): a guest whose sign-in
    // is too old to delete was signed out instead.
    inline static const QString kGuestSignedOut = QStringLiteral("guestSignedOut");

    // The "Delete" button: deletes with the password (none for a guest) and
    // closes the dialog with true once deleted. The button is disabled while a
    // deletion runs, so a second press starts no second deletion or browser
    // flow; a press meanwhile is ignored.
    QCoro::Task<> deleteAccount();
    bool busy() const { return m_busy; }
    void setDeleteButton(ui::AppButton *button);

    QSize sizeHint() const override;

private:
    void showError(const QString &text);
    void setBusy(bool busy);

    QPointer<core::AuthStateSource> m_state;
    core::AccountActions *m_actions;
    bool m_guest;
    QLineEdit *m_password = nullptr;
    QLabel *m_error;
    QPointer<ui::AppButton> m_deleteButton;
    bool m_busy = false;
};

// The "Delete account" row, once the settings sheet has closed: runs the
// dialog, then "Your account was deleted." (or why a guest was signed out
// instead) while the context is still there.
QCoro::Task<> confirmDeleteAccount(QPointer<QWidget> context, QPointer<core::AuthStateSource> state,
                                   core::AccountActions *actions);

}  // namespace velmarine::settings

/*
 * Asks the user to confirm deleting the account and reports how it went. confirmDeleteAccount
 * opens the dialog that create assembles around this form; "Delete" runs deleteAccount, which
 * awaits the service and then either closes the dialog with a result or shows an error in place.
 * The closing value tells confirmDeleteAccount which message to show: true for a deleted account,
 * kGuestSignedOut for a guest who was signed out instead. The form and the page are held through
 * QPointer and tested again after a wait, as either can vanish meanwhile.
 */
#include "app/settings/account_deletion_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/core/account_actions.h"
#include "app/core/auth_state_source.h"
#include "app/settings/settings_style.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_fonts.h"
#include "platform/util/detached_task.h"

namespace velmarine::settings {

namespace style = settings_style;

namespace {

const QString kGuestSignedOutMessage = QStringLiteral(
    "Your guest session is too old to delete, so you were signed out. A guest account keeps no data.");

}  // namespace

// Whether this is a guest is decided once, here, and later steps rely on it: the password field
// exists only when m_guest is false. A missing auth state counts as a guest, and the short circuit
// then leaves actions untouched.
AccountDeletionDialog::AccountDeletionDialog(QPointer<core::AuthStateSource> state, core::AccountActions *actions,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_actions(actions)
    , m_guest(!m_state || actions->isGuest())
    , m_error(new QLabel)
{
    setObjectName(QStringLiteral("accountDeletionDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *text = new QLabel(QStringLiteral("This permanently deletes your Velmarine account and its data. This cannot "
                                           "be undone. Recordings already saved on your device are not affected."));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(ui::appFont(14));
    layout->addWidget(text);
    // Every account but a guest's confirms with its password, also one that
    // re-authenticates another way and does not use it.
    if (!m_guest) {
        m_password = new QLineEdit;
        m_password->setObjectName(QStringLiteral("confirmPassword"));
        m_password->setPlaceholderText(QStringLiteral("Confirm your password"));
        m_password->setAccessibleName(QStringLiteral("Confirm your password"));
        m_password->setEchoMode(QLineEdit::Password);
        m_password->setFont(ui::appFont(15));
        layout->addWidget(m_password);
    }
    // The service's words among them: plain text only.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(ui::appFont(13, 600));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, style::kDanger);
    m_error->setPalette(red);
    m_error->hide();
    layout->addWidget(m_error);
}

// Asks for a width of 400 whatever the texts, which wrap; the height follows the layout, so it
// grows when the error appears.
QSize AccountDeletionDialog::sizeHint() const
{
    return {400, QWidget::sizeHint().height()};
}

ui::AppDialog *AccountDeletionDialog::create(const QWidget *context, QPointer<core::AuthStateSource> state,
                                             core::AccountActions *actions)
{
    auto *dialog = ui::AppDialog::create(context);
    if (!dialog)
        return nullptr;
    dialog->setTitle(QStringLiteral("Delete your account?"));
    auto *content = new AccountDeletionDialog(std::move(state), actions);
    dialog->setContent(content);
    dialog->addCloseAction(QStringLiteral("Cancel"), false);
    // The button's action holds the form weakly, so a press after the form is gone does nothing.
    const QPointer<AccountDeletionDialog> form(content);
    ui::AppButton *remove = dialog->addAction(QStringLiteral("Delete"), [form] {
        if (form)
            util::startDetached(form->deleteAccount(), QStringLiteral("Deleting the account"));
    });
    remove->setColor(style::kDanger);
    remove->setFontWeight(800);
    // The button exists only after the content does, so it is handed over last; until then setBusy
    // only records the state.
    content->setDeleteButton(remove);
    return dialog;
}

void AccountDeletionDialog::setDeleteButton(ui::AppButton *button)
{
    m_deleteButton = button;
    if (m_deleteButton)
        m_deleteButton->setEnabled(!m_busy);
}

void AccountDeletionDialog::setBusy(bool busy)
{
    m_busy = busy;
    if (m_deleteButton)
        m_deleteButton->setEnabled(!busy);
}

void AccountDeletionDialog::showError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
}

QCoro::Task<> AccountDeletionDialog::deleteAccount()
{
    if (!m_state || m_busy)
        co_return;
    // nullopt says that no password applies, while an account whose field was left blank sends an
    // empty string. The text is read before the wait, while the form surely exists.
    const std::optional<QString> password = m_guest
        ? std::nullopt
        : std::optional<QString>(m_password ? m_password->text() : QString());
    QPointer<AccountDeletionDialog> self(this);
    const QPointer<core::AuthStateSource> state = m_state;
    core::AccountActions *actions = m_actions;
    // Set before the first suspension, so a press during the wait finds m_busy true and returns at
    // the top.
    setBusy(true);
    const core::AccountDeletion result = co_await actions->deleteAccount(password);
    if (!self)
        co_return;
    if (result.outcome == core::AccountDeletion::Outcome::recentLoginRequired && m_guest) {
        // A guest cannot sign in again to the same anonymous account, and has
        // no password to give: the field asked for would be a dead end. The
        // anonymous account keeps no document, so signing out leaves nothing
        // of it behind on this side.
        co_await actions->signOut();
        // Signing out is a second wait, so the form is tested anew. The busy state is left on
        // here, as the dialog closes rather than taking another attempt.
        if (!self)
            co_return;
        if (ui::OverlayRoute *route = ui::enclosingRoute(this))
            route->close(kGuestSignedOut);
        co_return;
    }
    // From here on an error leaves the dialog open, so the button must work again before one is
    // shown.
    setBusy(false);
    switch (result.outcome) {
    case core::AccountDeletion::Outcome::deleted:
        if (ui::OverlayRoute *route = ui::enclosingRoute(this))
            route->close(true);
        co_return;
    case core::AccountDeletion::Outcome::recentLoginRequired:
        showError(QStringLiteral("Enter your password to confirm."));
        co_return;
    case core::AccountDeletion::Outcome::failed:
        showError(result.message);
        co_return;
    }
}

// The pointers are taken by value, so the coroutine keeps its own copies while the dialog is open.
QCoro::Task<> confirmDeleteAccount(QPointer<QWidget> context, QPointer<core::AuthStateSource> state,
                                   core::AccountActions *actions)
{
    if (!context || !state)
        co_return;
    ui::AppDialog *dialog = AccountDeletionDialog::create(context, state, actions);
    if (!dialog)
        co_return;
    const QVariant result = co_await dialog->open();
    // The gate may have replaced the studio meanwhile; the message then shows
    // over whatever the window holds now (the host is the root's), as long as
    // the page is still there.
    if (!context)
        co_return;
    ui::OverlayHost *host = ui::OverlayHost::of(context);
    if (!host)
        co_return;
    // The type is tested first because a QVariant holding the text "guestSignedOut" also converts
    // to true with toBool and would announce a deletion. A tap outside yields neither value, so
    // nothing is shown.
    if (result.userType() == QMetaType::Bool && result.toBool())
        host->showSnackBar(ui::SnackBar(QStringLiteral("Your account was deleted.")));
    else if (result.toString() == AccountDeletionDialog::kGuestSignedOut)
        host->showSnackBar(ui::SnackBar(kGuestSignedOutMessage));
}

}  // namespace velmarine::settings

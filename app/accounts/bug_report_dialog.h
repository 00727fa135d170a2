#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "app/ui/controls/app_button.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velmarine::net {
class HttpClient;
}
namespace velmarine::ui {
class AppDialog;
}

namespace velmarine::accounts {

class BugReportSender;

// The content of the "Report a bug" dialog: the description, the e-mail, the
// note of what goes with the report, the error and the mail fallback. A failed
// send keeps what was typed.
class BugReportDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit BugReportDialog(std::unique_ptr<BugReportSender> sender, QWidget *parent = nullptr);
    ~BugReportDialog() override;

    // The dialog over the context's window with this content and its actions;
    // a tap outside does not close it. co_await open() gives true once sent.
    static ui::AppDialog *create(const QWidget *context, std::unique_ptr<BugReportSender> sender);

    bool sending() const { return m_sending; }
    bool failed() const { return m_failed; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    QPlainTextEdit *descriptionField() const { return m_description; }
    QLineEdit *emailField() const { return m_email; }
    QLabel *counterLabel() const { return m_counter; }
    QLabel *noteLabel() const { return m_note; }
    QLabel *errorLabel() const { return m_error; }
    ui::AppButton *mailButton() const { return m_mail; }
    ui::AppButton *cancelButton() const { return m_cancel; }
    ui::AppButton *sendButton() const { return m_send; }

    // Checks what was typed and sends it; closes the dialog with true when the
    // service took it. The "Send" button.
    QCoro::Task<> send();

    QSize sizeHint() const override;

private:
    void attachActions(ui::AppButton *cancel, ui::AppButton *send);
    void keepDescriptionWithinLimit();
    void fitDescriptionHeight();
    void refresh();

    std::shared_ptr<BugReportSender> m_sender;
    QPlainTextEdit *m_description;
    QLineEdit *m_email;
    QLabel *m_counter;
    QLabel *m_note;
    QLabel *m_error;
    ui::AppButton *m_mail;
    QPointer<ui::AppButton> m_cancel;
    QPointer<ui::AppButton> m_send;
    bool m_sending = false;
    bool m_failed = false;
    std::optional<QString> m_errorText;
};

// The settings row "Report a bug": runs the dialog over the context with a new
// sender, then, when the report went and the context is still there, the snack
// bar "Thank you. Your report was sent.".
QCoro::Task<> showBugReport(QPointer<QWidget> context, std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl);

}  // namespace velmarine::accounts

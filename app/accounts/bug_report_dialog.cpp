/*
 * Shows a bug-report form in a dialog and sends its text through a BugReportSender. The form's
 * state is whether it is sending, whether a sending has failed and which error to show; refresh()
 * carries it over to the widgets, so send() calls it after changing any of them. create() puts the
 * form into the dialog and hands it the buttons afterwards. Success closes the dialog with true,
 * which showBugReport waits for before it says thank you; failure keeps the form open and offers
 * mail instead.
 */
#include "app/accounts/bug_report_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/accounts/bug_report_rules.h"
#include "app/accounts/bug_report_sender.h"
#include "app/accounts/bug_report_style.h"
#include "app/core/external_links.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_fonts.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

namespace style = bug_report_style;

namespace {

QLabel *fieldLabel(const QString &text)
{
    // Has no parent yet; adding it to the layout gives it one, which then deletes it.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::appFont(style::kLabelFont, 600));
    label->setForegroundRole(QPalette::Mid);  // mutedText
    return label;
}

// The start of the last `count` characters before `end` in the text.
qsizetype charactersBefore(const QString &text, qsizetype end, int count)
{
    qsizetype start = end;
    while (count > 0 && start > 0) {
        // A surrogate pair is one character but two units, so it is stepped over whole. For "a",
        // an emoji and "b", with end 4 and count 2, start goes from 4 to 3 to 1.
        start -= start >= 2 && text[start - 1].isLowSurrogate() && text[start - 2].isHighSurrogate() ? 2 : 1;
        --count;
    }
    return start;
}

}  // namespace

BugReportDialog::BugReportDialog(std::unique_ptr<BugReportSender> sender, QWidget *parent)
    : QWidget(parent)
    , m_sender(std::move(sender))
    , m_description(new QPlainTextEdit)
    , m_email(new QLineEdit)
    , m_counter(new QLabel)
    , m_note(new QLabel(bugReportNote()))
    , m_error(new QLabel)
    , m_mail(new ui::AppButton(QStringLiteral("Send by email instead")))
{
    setObjectName(QStringLiteral("bugReportDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::kLabelGap);

    layout->addWidget(fieldLabel(QStringLiteral("What happened?")));
    m_description->setObjectName(QStringLiteral("bugDescription"));
    m_description->setPlaceholderText(QStringLiteral("What you did, and what went wrong"));
    m_description->setFont(ui::appFont(style::kFieldFont));
    // Tab moves on to the next field instead of typing a tab into the text.
    m_description->setTabChangesFocus(true);
    m_description->setInputMethodHints(Qt::ImhMultiLine);
    layout->addWidget(m_description);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setFont(ui::appFont(style::kLabelFont));
    m_counter->setForegroundRole(QPalette::Mid);
    m_counter->setAlignment(Qt::AlignRight);
    layout->addWidget(m_counter);

    layout->addSpacing(style::kFieldGap);
    layout->addWidget(fieldLabel(QStringLiteral("Email (optional, only if you want a reply)")));
    m_email->setObjectName(QStringLiteral("bugEmail"));
    m_email->setFont(ui::appFont(style::kFieldFont));
    m_email->setMinimumHeight(style::kEmailHeight);
    // Hints for input methods only; the address is checked by bugReportInputError when sending.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    layout->addWidget(m_email);

    layout->addSpacing(style::kFieldGap);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setFont(ui::appFont(style::kNoteFont));
    m_note->setForegroundRole(QPalette::Mid);
    layout->addWidget(m_note);

    m_error->setObjectName(QStringLiteral("bugError"));
    // The service's text among others: never read as markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(ui::appFont(style::kErrorFont, style::kErrorWeight));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, style::kErrorRed);
    m_error->setPalette(red);
    layout->addWidget(m_error);

    m_mail->setIconName(QStringLiteral("mail"));
    layout->addWidget(m_mail, 0, Qt::AlignLeft);
    // The description is read at the click, so the mail holds the text as it stands then.
    connect(m_mail, &QAbstractButton::clicked, this,
            [this] { core::openExternalUrl(bugReportMailUri(m_description->toPlainText())); });

    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        // Cutting comes first because the height and the counter depend on the final text. The cut
        // fires textChanged again and runs this nested, which ends once the text fits.
        keepDescriptionWithinLimit();
        fitDescriptionHeight();
        refresh();
    });
    fitDescriptionHeight();
    refresh();
}

BugReportDialog::~BugReportDialog() = default;

ui::AppDialog *BugReportDialog::create(const QWidget *context, std::unique_ptr<BugReportSender> sender)
{
    auto *dialog = ui::AppDialog::create(context);
    if (!dialog)
        return nullptr;
    dialog->setTitle(QStringLiteral("Report a bug"));
    // A click beside the dialog would otherwise throw away what was typed.
    dialog->setBarrierDismissible(false);
    auto *content = new BugReportDialog(std::move(sender));
    dialog->setContent(content);
    ui::AppButton *cancel = dialog->addCloseAction(QStringLiteral("Cancel"), false);
    // The button's action may outlive the form, so it holds only a guarded pointer.
    QPointer<BugReportDialog> form(content);
    ui::AppButton *send = dialog->addAction(
        QStringLiteral("Send"),
        [form] {
            if (form)
                util::startDetached(form->send(), QStringLiteral("Sending the bug report"));
        },
        ui::AppButton::Kind::Filled);
    content->attachActions(cancel, send);
    return dialog;
}

void BugReportDialog::attachActions(ui::AppButton *cancel, ui::AppButton *send)
{
    m_cancel = cancel;
    m_send = send;
    refresh();
}

QSize BugReportDialog::sizeHint() const
{
    return {style::kContentWidth, QWidget::sizeHint().height()};
}

void BugReportDialog::keepDescriptionWithinLimit()
{
    const QString text = m_description->toPlainText();
    // Counted in characters, while cursor positions count UTF-16 units; charactersBefore
    // translates between the two.
    const int overflow = textLength(text) - kMaxDescriptionLength;
    if (overflow <= 0)
        return;
    // What was just typed or pasted stands before the cursor: that is what goes,
    // so a paste into the middle never cuts off the end of the text.
    QTextCursor cursor = m_description->textCursor();
    const qsizetype end = cursor.position();
    const qsizetype start = charactersBefore(text, end, overflow);
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    const QString rest = m_description->toPlainText();
    // Needed when fewer characters stand before the cursor than have to go. With 3 too many and
    // the cursor after the second character, 2 go there and 1 more goes from the end.
    if (textLength(rest) > kMaxDescriptionLength) {
        QTextCursor tail = m_description->textCursor();
        tail.setPosition(int(cutText(rest, kMaxDescriptionLength).size()));
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    }
}

void BugReportDialog::fitDescriptionHeight()
{
    // Four lines at least, eight at most; beyond that the field scrolls.
    const QFontMetrics metrics(m_description->font());
    int lines = 0;
    // Counts lines as wrapped, not just paragraphs. A block that is not laid out yet may report no
    // lines and counts as one.
    for (QTextBlock block = m_description->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, style::kMinLines, style::kMaxLines);
    // The fixed height includes the border and margins, so these are added or the last line would
    // not fit.
    const int frame = 2 * m_description->frameWidth() + int(2 * m_description->document()->documentMargin())
        + m_description->contentsMargins().top() + m_description->contentsMargins().bottom();
    m_description->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

void BugReportDialog::refresh()
{
    // The same count as the limit uses, taken before trimming.
    m_counter->setText(
        QStringLiteral("%1/%2").arg(textLength(m_description->toPlainText())).arg(kMaxDescriptionLength));
    m_description->setEnabled(!m_sending);
    m_email->setEnabled(!m_sending);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    // m_failed is not reset by a new attempt, so after one failure the mail button stays, even
    // during a retry.
    m_mail->setVisible(m_failed);
    // The constructor calls this before the buttons are attached, so both may still be missing.
    if (m_cancel)
        m_cancel->setEnabled(!m_sending);
    if (m_send) {
        m_send->setEnabled(!m_sending);
        m_send->setBusy(m_sending);
    }
}

QCoro::Task<> BugReportDialog::send()
{
    // Ignores a second call while a report is under way.
    if (m_sending)
        co_return;
    const QString description = m_description->toPlainText().trimmed();
    const QString email = m_email->text().trimmed();
    // An input problem is shown without contacting the service and does not count as a failed
    // sending, so it does not bring up the mail button.
    if (const auto problem = bugReportInputError(description, email)) {
        m_errorText = *problem;
        refresh();
        co_return;
    }
    m_sending = true;
    m_errorText.reset();
    refresh();

    QPointer<BugReportDialog> self(this);
    // A shared copy keeps the sender alive through the await even if the dialog is closed and
    // deleted.
    const auto sender = m_sender;
    const std::optional<QString> result = co_await sender->send(email, description);
    if (!self)
        co_return;
    // No text means the report was sent. m_sending stays true here, so the form remains locked
    // while its dialog closes.
    if (!result) {
        if (ui::OverlayRoute *route = ui::enclosingRoute(this))
            route->close(true);
        co_return;
    }
    m_sending = false;
    m_failed = true;
    // The fields were only disabled, never emptied, so another try needs no retyping.
    m_errorText = *result + QStringLiteral(" Your text is still here.");
    refresh();
}

QCoro::Task<> showBugReport(QPointer<QWidget> context, std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl)
{
    if (!context)
        co_return;
    ui::AppDialog *dialog = BugReportDialog::create(
        context, std::make_unique<BugReportSender>(std::move(http), std::move(edgeBaseUrl)));
    if (!dialog)
        co_return;
    const QVariant result = co_await dialog->open();
    // Only send() closes with true, so cancelling shows no thanks. The context is tested again
    // because it may have gone while the dialog was open.
    if (result.toBool() && context)
        if (ui::OverlayHost *host = ui::OverlayHost::of(context))
            host->showSnackBar(ui::SnackBar(QStringLiteral("Thank you. Your report was sent.")));
}

}  // namespace velmarine::accounts

/*
 * Builds the form for inviting a guest and turns its contact into a link that can be shared or
 * copied. createInviteLink() reads the fields and starts makeLink(), which waits for
 * addInvitedGuest() and then passes the result to showLink(), provided the dialog is still open.
 * showLink() stores the link and its contact together, and the share and copy actions work from
 * that stored pair, doing nothing before it exists. openInviteDialog() wraps the form in an
 * application dialog whose buttons call the same methods.
 */
#include "app/invite/invite_guest_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/stage_layout.h"
#include "app/core/studio_model.h"
#include "app/invite/invite_field.h"
#include "app/invite/invite_style.h"
#include "app/invite/invited_guest.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_route.h"
#include "app/ui/theme/app_fonts.h"
#include "platform/util/detached_task.h"

namespace velmarine::invite {

namespace style = invite_style;

namespace {

// Plain text format keeps a link or message from being read as markup. The label has no parent
// yet; the layout it is added to gives it one.
QLabel *plainLabel(const QString &text, double size, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ui::appFont(size));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

ui::AppButton *linkButton(const QString &label, const QString &iconName)
{
    auto *button = new ui::AppButton(label);
    button->setIconName(iconName);
    button->setColor(style::kText);
    return button;
}

// The dark green box around the ready link.
class LinkBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(style::kLinkFill);
        painter.drawRoundedRect(QRectF(rect()), style::kLinkRadius, style::kLinkRadius);
    }
};

}  // namespace

InviteGuestDialog::InviteGuestDialog(core::StudioModel &model, InviteServices services, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_contactEditor(new QLineEdit)
    , m_nameEditor(new QLineEdit)
    , m_titleEditor(new QLineEdit)
    , m_linkBox(new LinkBox)
    , m_linkLabel(plainLabel(QString(), style::kLinkFont, style::kText))
    , m_share(linkButton(QStringLiteral("Share"), QStringLiteral("share")))
    , m_copy(linkButton(QStringLiteral("Copy"), QStringLiteral("content_copy")))
{
    setObjectName(QStringLiteral("inviteGuestDialog"));
    m_contactEditor->setObjectName(QStringLiteral("inviteContact"));
    m_nameEditor->setObjectName(QStringLiteral("inviteName"));
    m_titleEditor->setObjectName(QStringLiteral("inviteTitle"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::kGap);
    // The number in the text comes from the stage's own limit, so the two cannot drift apart.
    layout->addWidget(plainLabel(
        QStringLiteral("No account ID or password needed. Enter their email or phone number to create a 1-tap studio "
                       "link, then share it with them. Their panel is added when they join (Up to %1 panels active).")
            .arg(core::StageLayout::kMaxPanels),
        style::kIntroFont, style::kIntroText));
    layout->addWidget(new InviteField(QStringLiteral("alternate_email"),
                                      QStringLiteral("Email Address or Phone Number *"),
                                      QStringLiteral("guest@example.com or +1 555 0100"), m_contactEditor));
    layout->addWidget(new InviteField(QStringLiteral("badge"), QStringLiteral("Lower Third Display Name"),
                                      QStringLiteral("e.g. Dr. Tessa Norland"), m_nameEditor));
    layout->addWidget(new InviteField(QStringLiteral("work"), QStringLiteral("Lower Third Title / Role"),
                                      QStringLiteral("e.g. AI Researcher & Author"), m_titleEditor));

    m_linkBox->setObjectName(QStringLiteral("inviteLinkBox"));
    m_linkLabel->setObjectName(QStringLiteral("inviteLinkText"));
    // The link can be selected and copied by hand too.
    m_linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *box = new QVBoxLayout(m_linkBox);
    box->setContentsMargins(style::kLinkPadding, style::kLinkPadding, style::kLinkPadding, style::kLinkPadding / 2);
    box->setSpacing(6);
    box->addWidget(m_linkLabel);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_share);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    box->addLayout(buttons);
    // Qt shows children along with their parent unless they were hidden explicitly. Without this
    // call an empty link box would appear as soon as the dialog opens.
    m_linkBox->hide();
    layout->addWidget(m_linkBox);

    connect(m_share, &QAbstractButton::clicked, this, &InviteGuestDialog::shareInviteLink);
    connect(m_copy, &QAbstractButton::clicked, this, &InviteGuestDialog::copyInviteLink);
    // Return makes a link from the contact field only; the name and title fields have no such
    // connection.
    connect(m_contactEditor, &QLineEdit::returnPressed, this, &InviteGuestDialog::createInviteLink);
}

InviteGuestDialog::~InviteGuestDialog() = default;

// The width is fixed while the height follows the layout, so the hint grows once the link box is
// shown.
QSize InviteGuestDialog::sizeHint() const
{
    return {style::kContentWidth, QWidget::sizeHint().height()};
}

// Trimming only decides whether there is a contact; the text is passed on as typed. Each call
// starts a task of its own, so two quick clicks make two requests, and the link that arrives last
// is the one shown.
void InviteGuestDialog::createInviteLink()
{
    const QString contact = m_contactEditor->text();
    if (contact.trimmed().isEmpty())
        return;
    util::startDetached(makeLink(this, m_model, contact, m_nameEditor->text(), m_titleEditor->text(), m_services.base),
                        QStringLiteral("Making an invite link"));
}

// Static, with the texts taken by value: after the wait the dialog may be deleted or its fields
// edited, so nothing may be reached through this or read from the editors again.
QCoro::Task<> InviteGuestDialog::makeLink(QPointer<InviteGuestDialog> dialog, core::StudioModel &model, QString contact,
                                          QString name, QString title, QUrl base)
{
    // The panel is reserved before the first wait, so it stays even when the
    // dialog closes meanwhile.
    const QString link = co_await addInvitedGuest(model, contact, name, title, base);
    // The pointer is tested first because isOpen() needs a living dialog. With an empty link the
    // box keeps whatever it showed before.
    if (!dialog || !dialog->isOpen() || link.isEmpty())
        co_return;
    dialog->showLink(link, contact.trimmed());
}

bool InviteGuestDialog::isOpen() const
{
    // A closed dialog lingers until it is deleted: it shows nothing more.
    const ui::OverlayRoute *route = ui::enclosingRoute(this);
    return route && route->isOpen();
}

// A later link replaces the earlier one in the same box. The line break before the link works
// because the label is plain text; rich text would fold it into a space.
void InviteGuestDialog::showLink(const QString &link, const QString &contact)
{
    m_link = link;
    m_linkContact = contact;
    m_linkLabel->setText(
        QStringLiteral("Invite link ready (nothing is sent automatically). Share it with your guest:\n") + link);
    m_linkBox->show();
}

// The contact is the one saved with the link. If the link was made for guest A and the field now
// names guest B, sharing still goes with A.
void InviteGuestDialog::shareInviteLink()
{
    if (!m_link)
        return;
    util::startDetached(shareLink(m_services.share, *m_link, m_linkContact), QStringLiteral("Sharing an invite link"));
}

void InviteGuestDialog::copyInviteLink()
{
    if (!m_link)
        return;
    // The clipboard function may be unset, and calling it then would fail.
    if (m_services.share.copyToClipboard)
        m_services.share.copyToClipboard(*m_link);
    // The form can outlive its closed dialog for a while, and no message should appear then. The
    // host is looked up anew and may be null.
    if (!isOpen())
        return;
    if (ui::OverlayHost *host = ui::OverlayHost::of(this))
        host->showSnackBar(ui::SnackBar(QStringLiteral("Link copied")));
}

void InviteGuestDialog::closeInviteDialog()
{
    ui::closeCurrentRoute(this);
}

// Returns null without a context or an overlay host. Both are checked before anything is created,
// so this way out leaves no widget behind.
ui::AppDialog *openInviteDialog(QWidget *context, core::StudioModel &model, InviteServices services)
{
    if (!context || !ui::OverlayHost::of(context))
        return nullptr;
    auto *dialog = ui::AppDialog::create(context);
    dialog->setTitle(QStringLiteral("Add Speaker via Email or Phone"), QStringLiteral("person_add"));
    dialog->setFill(style::kFill);
    dialog->setTitleColor(style::kText);
    dialog->setTitleIconColor(style::kAccent);
    auto *content = new InviteGuestDialog(model, std::move(services));
    dialog->setContent(content);
    // The button handlers hold a guarded pointer instead of a plain one, so a click that arrives
    // after the form was deleted does nothing.
    const QPointer<InviteGuestDialog> form(content);
    ui::AppButton *close = dialog->addAction(QStringLiteral("Close"), [form] {
        if (form)
            form->closeInviteDialog();
    });
    close->setColor(style::kIntroText);
    ui::AppButton *create = dialog->addAction(
        QStringLiteral("Create Invite Link"),
        [form] {
            if (form)
                form->createInviteLink();
        },
        ui::AppButton::Kind::Filled);
    create->setIconName(QStringLiteral("send"));
    create->setColor(style::kAccent);
    create->setLabelColor(style::kOnAccent);
    dialog->setBarrierDismissible(true);
    // Opened last, when the content and both buttons are in place.
    dialog->open();
    return dialog;
}

}  // namespace velmarine::invite

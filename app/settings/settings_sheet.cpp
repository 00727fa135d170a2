/*
 * Builds the settings sheet and keeps it in step with the studio model. Edits go straight to the
 * model's settings through callbacks; the displayed state comes back through refresh, which runs
 * once at the end of construction and again when the model or the signed-in user changes. Rows
 * that lead elsewhere go through leaveSheet, which closes the sheet before running their action on
 * the page beneath, while the bug report and the legal pages are called without closing it. The
 * account block is added only when both an auth state and account actions are supplied.
 */
#include "app/settings/settings_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/settings/account_deletion_dialog.h"
#include "app/settings/quality_chips.h"
#include "app/settings/settings_row.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_switch_row.h"
#include "app/settings/settings_text_field.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_route.h"
#include "app/ui/overlay/sheet_surface.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::settings {

namespace style = settings_style;

// The order decides: a guest is named as one even if an email is known, and an empty email counts
// as none, so a signed-in user without one reads "Signed in".
QString accountTitle(bool guest, const std::optional<QString> &email)
{
    if (guest)
        return QStringLiteral("Guest session");
    if (email && !email->isEmpty())
        return *email;
    return QStringLiteral("Signed in");
}

// The model is held by reference and the callbacks capture its settings by reference too, so it
// must outlive the sheet. The editors take their starting texts from the settings here; refresh
// leaves them alone, so a change of the model does not disturb typing.
SettingsSheet::SettingsSheet(QWidget *context, core::StudioModel &model, SettingsSheetServices services,
                             QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
    , m_services(std::move(services))
    , m_layout(new QVBoxLayout(this))
    , m_nameEditor(new QLineEdit(model.settings().myName()))
    , m_titleEditor(new QLineEdit(model.settings().myTitle()))
{
    setObjectName(QStringLiteral("settingsSheet"));
    // The top margin leaves room for the handle that paintEvent draws, plus 12 below it.
    m_layout->setContentsMargins(style::kPaddingH, style::kPaddingTop + style::kHandleHeight + 12, style::kPaddingH,
                                 style::kPaddingBottom);
    m_layout->setSpacing(2);
    m_nameEditor->setObjectName(QStringLiteral("settingsNameEditor"));
    m_titleEditor->setObjectName(QStringLiteral("settingsTitleEditor"));

    auto *title = new QLabel(QStringLiteral("Settings"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(ui::appFont(style::kTitleFont, style::kTitleWeight));
    title->setForegroundRole(QPalette::WindowText);
    m_layout->addWidget(title);

    addSection(QStringLiteral("Profile"));
    auto *fields = new QHBoxLayout;
    fields->setSpacing(style::kFieldGap);
    core::StudioSettings &settings = model.settings();
    // Each editor sends its own text and nullopt for the other field, so typing a name passes on
    // no title.
    auto *name = new SettingsTextField(QStringLiteral("Your name"), m_nameEditor, [&settings](const QString &text) {
        settings.updateProfile(text, std::nullopt);
    });
    auto *role = new SettingsTextField(QStringLiteral("Title / role"), m_titleEditor, [&settings](const QString &text) {
        settings.updateProfile(std::nullopt, text);
    });
    fields->addWidget(name, 1);
    fields->addWidget(role, 1);
    m_layout->addLayout(fields);
    m_rows << name << role;

    addSection(QStringLiteral("Recording quality"));
    m_chips = new QualityChips([&settings](int index) { settings.setRecordingQuality(index); });
    m_layout->addWidget(m_chips);
    auto *caption = new QLabel(QStringLiteral("Auto picks the best size your device can record smoothly."));
    caption->setTextFormat(Qt::PlainText);
    caption->setWordWrap(true);
    caption->setFont(ui::appFont(style::kCaptionFont));
    caption->setForegroundRole(QPalette::Mid);  // mutedText
    m_layout->addSpacing(6);
    m_layout->addWidget(caption);
    m_layout->addSpacing(8);

    m_voice = new SettingsSwitchRow(
        {{},
         QStringLiteral("Voice clean-up"),
         QStringLiteral("Reduces background noise in solo recordings (depends on your phone)."),
         {},
         {}},
        [&settings](bool on) { settings.setVoiceCleanup(on); });
    m_layout->addWidget(m_voice);
    m_rows << m_voice;

    m_invite = addRow({QStringLiteral("person_add"), QStringLiteral("Invite via email / phone"), {}, {}, {}});
    connect(m_invite, &QAbstractButton::clicked, this, [this] { leaveSheet(m_services.openInvite); });

    m_theme = new SettingsSwitchRow({QStringLiteral("brightness_auto"),
                                     QStringLiteral("Match device theme"),
                                     QStringLiteral("Switch between light and dark with your phone or computer."),
                                     {},
                                     {}},
                                    [this](bool on) {
                                        // The device's brightness is asked at the moment of the
                                        // switch, not when the sheet was built, and goes along for
                                        // off as well as on; light stands in when no source is
                                        // supplied.
                                        m_model.settings().setFollowDeviceTheme(
                                            on,
                                            m_services.platformBrightness ? m_services.platformBrightness()
                                                                          : desktop::PlatformBrightness::light);
                                    });
    m_layout->addWidget(m_theme);
    m_rows << m_theme;

    m_news = addRow({QStringLiteral("campaign"), QStringLiteral("News & updates"), {}, {}, {}});
    connect(m_news, &QAbstractButton::clicked, this, [this] { leaveSheet(m_services.openNews); });
    m_bug = addRow({QStringLiteral("bug_report"), QStringLiteral("Report a bug"), {}, {}, {}});
    connect(m_bug, &QAbstractButton::clicked, this, [this] {
        if (m_services.reportBug)
            m_services.reportBug(this);
    });
    m_privacy = addRow({QStringLiteral("privacy_tip"), QStringLiteral("Privacy Policy"), {}, {}, {}});
    connect(m_privacy, &QAbstractButton::clicked, this, [this] {
        if (m_services.openPrivacyPolicy)
            m_services.openPrivacyPolicy();
    });
    m_terms = addRow({QStringLiteral("description"), QStringLiteral("Terms of Use"), {}, {}, {}});
    connect(m_terms, &QAbstractButton::clicked, this, [this] {
        if (m_services.openTermsOfUse)
            m_services.openTermsOfUse();
    });

    if (m_services.account && m_services.account->state && m_services.account->actions)
        addAccountBlock();

    connect(&model, &core::StudioModel::changed, this, &SettingsSheet::refresh);
    // Comes last because refresh uses the chips, the switches and the news row without testing
    // that they exist.
    refresh();
}

SettingsSheet::~SettingsSheet() = default;

// Requires m_services.account with a state and actions, which the constructor tests before
// calling. The account and sign-out rows start with empty titles because their texts depend on who
// is signed in; the refresh at the end of construction supplies them.
void SettingsSheet::addAccountBlock()
{
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setForegroundRole(QPalette::Light);  // border
    m_layout->addSpacing(10);
    m_layout->addWidget(divider);
    addSection(QStringLiteral("Account"));
    m_account = addRow({QStringLiteral("account_circle"), QString(), {}, {}, {}});
    // This row only shows who is signed in and has no click handler, so the keyboard passes over
    // it.
    m_account->setFocusPolicy(Qt::NoFocus);
    m_signOut = addRow({QStringLiteral("logout"), QString(), {}, {}, {}});
    // Local copies for the click handlers: their actions run after the sheet has closed and must
    // not reach into it. The state is watched by a QPointer, and actions is used only while the
    // state is alive.
    const QPointer<core::AuthStateSource> state = m_services.account->state;
    core::AccountActions *actions = m_services.account->actions;
    connect(m_signOut, &QAbstractButton::clicked, this, [this, state, actions] {
        leaveSheet([state, actions](QWidget *) {
            // For a guest too: the gate then shows the sign-in screen.
            if (state)
                util::startDetached(actions->signOut(), QStringLiteral("Signing out"));
        });
    });
    m_delete = addRow({QStringLiteral("delete_forever"), QStringLiteral("Delete account"),
                       QStringLiteral("Permanently removes your account and data"), style::kDanger, style::kDanger});
    connect(m_delete, &QAbstractButton::clicked, this, [this, state, actions] {
        // Unlike signing out, this needs the page, since the confirmation dialog opens over it.
        leaveSheet([state, actions](QWidget *context) {
            if (state && context)
                util::startDetached(confirmDeleteAccount(context, state, actions),
                                    QStringLiteral("Deleting the account"));
        });
    });
    connect(state, &core::AuthStateSource::userChanged, this, &SettingsSheet::refresh);
}

QLabel *SettingsSheet::addSection(const QString &title)
{
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::appFont(style::kSectionFont, style::kSectionWeight));
    label->setForegroundRole(QPalette::Mid);  // mutedText
    m_layout->addSpacing(style::kSectionTopGap);
    m_layout->addWidget(label);
    m_layout->addSpacing(style::kSectionBottomGap);
    m_sections.append(label);
    return label;
}

// Recording the row in m_rows makes rowTitles follow the order of the calls; the layout gives the
// row its parent.
SettingsRow *SettingsSheet::addRow(SettingsRowText text)
{
    auto *row = new SettingsRow(std::move(text));
    m_layout->addWidget(row);
    m_rows.append(row);
    return row;
}

void SettingsSheet::leaveSheet(const std::function<void(QWidget *)> &action)
{
    // Copied first: the sheet is deleted soon after it closes.
    const std::function<void(QWidget *)> run = action;
    // The page is read out before closing and tested after it, because it may be gone by then;
    // without a page the action is dropped, signing out included.
    const QPointer<QWidget> context = m_context;
    ui::closeCurrentRoute(this);
    if (run && context)
        run(context);
}

// Reads the accessible name because the list mixes text fields, switches and plain rows; the
// quality chips are not in it.
QStringList SettingsSheet::rowTitles() const
{
    QStringList titles;
    for (const QWidget *row : m_rows)
        titles.append(row->accessibleName());
    return titles;
}

QStringList SettingsSheet::sectionTitles() const
{
    QStringList titles;
    for (const QLabel *label : m_sections)
        titles.append(label->text());
    return titles;
}

void SettingsSheet::refresh()
{
    const core::StudioSettings &settings = m_model.settings();
    m_chips->setSelected(settings.recordingQuality());
    m_voice->setOn(settings.voiceCleanup());
    m_theme->setOn(settings.followDeviceTheme());
    // Without a hasUnreadNews callback the dot stays off.
    m_news->setDot(m_services.hasUnreadNews && m_services.hasUnreadNews());
    // m_account is set only when the block was built, and a missing state leaves the last texts
    // standing. A guest gets "Guest session", no subtitle and "Sign in / create account"; a user
    // with an email gets that email, "Signed in" and "Sign out".
    if (m_account && m_services.account->state) {
        core::AccountActions *actions = m_services.account->actions;
        const bool guest = actions->isGuest();
        m_account->setTitle(accountTitle(guest, actions->email()));
        m_account->setSubtitle(guest ? QString() : QStringLiteral("Signed in"));
        m_signOut->setTitle(guest ? QStringLiteral("Sign in / create account") : QStringLiteral("Sign out"));
    }
}

void SettingsSheet::paintEvent(QPaintEvent *)
{
    // The surface is painted here, not by the sheet: "Match device theme" can
    // switch the theme while the sheet is open, and the surface must follow.
    QPainter painter(this);
    // The handle is centred: in a sheet 400 wide, a handle of 40 would start at (400 - 40) / 2 =
    // 180.
    ui::paintThemedSheetSurface(
        painter, this,
        QRectF((width() - style::kHandleWidth) / 2.0, style::kPaddingTop, style::kHandleWidth, style::kHandleHeight));
}

// The context serves twice: the sheet is opened with it, and the sheet keeps it as the page that
// its leaving rows act on.
ui::BottomSheet *openSettingsSheet(QWidget *context, core::StudioModel &model, SettingsSheetServices services)
{
    ui::SheetOptions options;
    options.scrollControlled = true;
    return ui::BottomSheet::open(context, new SettingsSheet(context, model, std::move(services)), options);
}

}  // namespace velmarine::settings

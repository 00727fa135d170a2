/*
 * Builds the sign-in page and connects it to a SignInForm, which holds the mode, busy flag and
 * error. Clicks pass the field texts to the form, the form emits changed(), and refresh() copies
 * its state into the widgets. No widget decides anything itself, so labels and visibility are set
 * in one place. The constructor depends on its order: buildColumn() creates the widgets that the
 * connections and the first refresh() use.
 */
#include "app/accounts/sign_in_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/accounts/sign_in_button.h"
#include "app/accounts/sign_in_field.h"
#include "app/accounts/sign_in_form.h"
#include "app/accounts/sign_in_style.h"
#include "app/ui/controls/app_icon_badge.h"
#include "app/ui/controls/backdrop.h"
#include "app/ui/controls/thin_scroll_bar_style.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::accounts {

namespace style = sign_in_style;

namespace {

QLabel *textLabel(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    // Plain text shows an error containing something like "<b>" literally instead of as
    // formatting.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    // HexArgb keeps the alpha: white at half opacity becomes "#80ffffff", where the default form
    // would lose the transparency.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return label;
}

// The widget with a gap above or below it, shown and hidden as one.
QWidget *withGap(QWidget *widget, int above, int below)
{
    // Spacing added straight to the column would remain after the widget is hidden. Hiding this
    // block removes both.
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, above, 0, below);
    layout->setSpacing(0);
    layout->addWidget(widget);
    return block;
}

}  // namespace

SignInScreen::SignInScreen(AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_form(new SignInForm(auth, this))
{
    setObjectName(QStringLiteral("signInScreen"));
    // Dark whatever the user's theme: the nearest installed theme wins.
    auto *theme = new ui::AppTheme(true, {}, this);
    theme->install(this);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow to the visible area, so the stretches can centre the column; when the
    // window is too low, the page keeps its height and scrolls.
    scroll->setWidgetResizable(true);
    // The selector limits the rule to the scroll area, so the fields and labels inside do not
    // inherit it.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding, style::kPagePadding);
    pageLayout->addStretch();
    pageLayout->addWidget(buildColumn());
    pageLayout->addStretch();
    // setWidget() switches the page's background filling on, so it has to be switched off after
    // this call, not before.
    scroll->setWidget(page);
    // The scroll area fills what it shows; the backdrop must show through.
    page->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setStyleSheet(QString::fromLatin1(ui::kThinScrollBarStyle));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::buildVioletBackdrop(scroll));

    connect(m_form, &SignInForm::changed, this, &SignInScreen::refresh);
    connect(m_form, &SignInForm::resetMailSent, this, [this] {
        // Without an overlay host around the screen the notice is skipped; the mail has gone out
        // either way.
        if (ui::OverlayHost *host = ui::OverlayHost::of(this))
            host->showSnackBar(ui::SnackBar(QStringLiteral("Password reset email sent.")));
    });
    // The texts are read at the moment of the click, so the form needs no copy of what is being
    // typed. The name is passed in both modes, though the form uses it only when creating an
    // account.
    connect(m_main, &SignInButton::clicked, this,
            [this] { m_form->submit(m_email->text(), m_password->text(), m_name->text()); });
    // This and the guest button need no field text, so they go straight to the form.
    connect(m_mode, &SignInButton::clicked, m_form, &SignInForm::toggleMode);
    connect(m_forgot, &SignInButton::clicked, this, [this] { m_form->forgotPassword(m_email->text()); });
    connect(m_guest, &SignInButton::clicked, m_form, &SignInForm::continueAsGuest);
    // The main and mode buttons start without a label, and the name and error blocks start
    // visible; this brings them in line with the form's initial state.
    refresh();
}

QWidget *SignInScreen::buildColumn()
{
    auto *column = new QWidget;
    column->setFixedWidth(style::kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Together with the stretch at the end, this centres the content vertically in a tall window.
    layout->addStretch();

    layout->addWidget(new ui::AppIconBadge(style::kIconSize), 0, Qt::AlignHCenter);
    layout->addSpacing(style::kGapAfterIcon);
    layout->addWidget(
        textLabel(QStringLiteral("Velmarine"), ui::appFont(style::kTitleSize, style::kTitleWeight), QColor(Qt::white)));
    layout->addSpacing(style::kGapAfterTitle);
    layout->addWidget(textLabel(QStringLiteral("Teleprompt & Rec"),
                                ui::appFont(style::kTaglineSize, style::kTaglineWeight), style::kTaglineColour));
    layout->addSpacing(style::kGapAfterTagline);

    m_name = new SignInField(QStringLiteral("Your name"), SignInField::Kind::name);
    m_email = new SignInField(QStringLiteral("Email"), SignInField::Kind::email);
    m_password = new SignInField(QStringLiteral("Password"), SignInField::Kind::password);
    // The gap belongs to the name block, so in sign-in mode the e-mail field moves up with no
    // empty space left above it.
    m_nameBlock = withGap(m_name, 0, style::kGapBetweenFields);
    layout->addWidget(m_nameBlock);
    layout->addWidget(m_email);
    layout->addSpacing(style::kGapBetweenFields);
    layout->addWidget(m_password);

    m_error = textLabel(QString(), ui::appFont(style::kErrorSize, style::kErrorWeight), style::kErrorColour);
    // The column has a fixed width, so a long message has to wrap and grow downwards.
    m_error->setWordWrap(true);
    // The gap sits above the message and disappears with it, leaving only the spacing before the
    // main button.
    m_errorBlock = withGap(m_error, style::kGapBeforeError, 0);
    layout->addWidget(m_errorBlock);

    layout->addSpacing(style::kGapBeforeButton);
    m_main = new SignInButton(QString(), style::kMainButton);
    layout->addWidget(m_main);

    layout->addSpacing(style::kGapBeforeRow);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_mode = new SignInButton(QString(), style::kLinkButton);
    m_forgot = new SignInButton(QStringLiteral("Forgot password?"), style::kLinkButton);
    row->addWidget(m_mode);
    row->addStretch();
    row->addWidget(m_forgot);
    layout->addLayout(row);

    layout->addSpacing(style::kGapBeforeGuest);
    m_guest = new SignInButton(QStringLiteral("Continue as guest"), style::kGuestButton);
    layout->addWidget(m_guest, 0, Qt::AlignHCenter);
    layout->addStretch();
    return column;
}

// Sets every changing widget from the form's present state, without looking at what changed, so it
// may run at any time and any number of times.
void SignInScreen::refresh()
{
    const bool create = m_form->createMode();
    const bool busy = m_form->busy();
    m_nameBlock->setVisible(create);
    // Busy wins over the mode: while an account is being created the button reads "Please wait…",
    // not "Create account".
    m_main->setLabel(busy         ? QStringLiteral("Please wait…")
                         : create ? QStringLiteral("Create account")
                                  : QStringLiteral("Sign in"));
    // Only the main button is dimmed. The others keep their look, and the form ignores their
    // clicks until the action ends.
    m_main->setDimmed(busy);
    m_mode->setLabel(create ? QStringLiteral("I have an account") : QStringLiteral("Create account"));
    m_forgot->setVisible(!create);
    const auto &error = m_form->errorText();
    // With no error the text is emptied and the block hidden, so an old message cannot linger.
    m_error->setText(error.value_or(QString()));
    m_errorBlock->setVisible(error.has_value());
}

}  // namespace velmarine::accounts

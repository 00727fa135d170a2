/*
 * Builds a dialog as an overlay route: a centred panel with a title row, scrolling content and a
 * row of action buttons. A caller creates it, fills it in and calls open(), which pushes the route
 * and returns the future for its result; a close action later supplies that result. layoutPanel
 * works out the panel's rectangle by hand, and the event filter calls it again when the content's
 * layout changes. Colours come from the app palette unless a setter has overridden them.
 */
#include "app/ui/overlay/app_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/controls/app_button_style.h"
#include "app/ui/controls/thin_scroll_bar_style.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

namespace style = overlay_style;

AppDialog::AppDialog(OverlayHost *host)
    : OverlayRoute(host)
    , m_panel(new QWidget(this))
    , m_titleIcon(new QLabel(m_panel))
    , m_title(new QLabel(m_panel))
    , m_scroll(new QScrollArea(m_panel))
    , m_actionRow(new QHBoxLayout)
{
    setObjectName(QStringLiteral("appDialog"));
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    // The panel is a plain QWidget, so the dialog paints its background through this filter.
    m_panel->installEventFilter(this);

    m_titleIcon->setFont(iconFont(24));
    m_titleIcon->hide();
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(appFont(style::kDialogTitleSize, style::kDialogTitleWeight));
    m_title->hide();

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The style goes on the bar alone; set on the scroll area it would cascade to the content
    // inside.
    m_scroll->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kThinScrollBarStyle));
    m_scroll->setWidgetResizable(true);
    // Leaves the viewport unfilled so that the panel's painted fill shows behind the content.
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(m_titleIcon, 0, Qt::AlignTop);
    titleRow->addWidget(m_title, 1);

    m_actionRow->setSpacing(style::kDialogActionSpacing);
    // The leading stretch pushes the buttons to the right, in the order they are added.
    m_actionRow->addStretch(1);

    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(style::kDialogPadding, style::kDialogPadding, style::kDialogPadding,
                               style::kDialogPadding);
    layout->setSpacing(0);
    layout->addLayout(titleRow);
    layout->addSpacing(style::kDialogTitleGap);
    // The only stretching item in the column, so when the panel's height is capped the content
    // gives way and scrolls, while title and actions stay in view.
    layout->addWidget(m_scroll, 1);
    layout->addSpacing(style::kDialogActionsGap);
    layout->addLayout(m_actionRow);
}

AppDialog *AppDialog::create(const QWidget *context)
{
    OverlayHost *host = OverlayHost::of(context);
    // The dialog needs a host, so the context must already sit under one; debug builds check it
    // here.
    Q_ASSERT_X(host, "AppDialog::create", "the context lies under no overlay host");
    return new AppDialog(host);
}

void AppDialog::setTitle(const QString &title, const QString &iconName)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_iconName = iconName;
    // The icon is its name set as text in the icon font, not a pixmap.
    m_titleIcon->setText(iconName);
    m_titleIcon->setVisible(!iconName.isEmpty());
    applyColours();
}

QString AppDialog::title() const
{
    return m_title->text();
}

void AppDialog::setMessage(const QString &text)
{
    // The message is ordinary content, so it replaces whatever setContent() placed before, and a
    // later setContent() replaces it. Plain text format shows any markup in the text as typed.
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("dialogMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(appFont(14));
    label->setText(text);
    setContent(label);
}

void AppDialog::setContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    // The scroll area takes ownership of the content, which must not be null.
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget() turned it on
    content->installEventFilter(this);
    // Content swapped while the dialog is up may need another panel size; before open() there is
    // nothing to resize.
    if (m_pushed)
        layoutPanel();
}

void AppDialog::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void AppDialog::setTitleColor(const QColor &colour)
{
    m_titleColor = colour;
    applyColours();
}

void AppDialog::setTitleIconColor(const QColor &colour)
{
    m_titleIconColor = colour;
    applyColours();
}

void AppDialog::changeEvent(QEvent *event)
{
    // The theme sets the palette of its tree on every step of a switch.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    OverlayRoute::changeEvent(event);
}

void AppDialog::applyColours()
{
    const AppPalette palette = AppPalette::of(this);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, m_titleColor.value_or(palette.text));
    m_title->setPalette(title);
    QPalette icon = m_titleIcon->palette();
    // The icon falls back to the title's colour and then to the accent. Setting only a title
    // colour therefore tints both, while an icon colour changes the icon alone.
    icon.setColor(QPalette::WindowText, m_titleIconColor.value_or(m_titleColor.value_or(palette.accent)));
    // The palettes are set on the labels, not on the dialog, so this does not set off the dialog's
    // own changeEvent again.
    m_titleIcon->setPalette(icon);
}

AppButton *AppDialog::addCloseAction(const QString &label, const QVariant &result, AppButton::Kind kind)
{
    // The guarded pointer turns the handler into a no-op once the dialog is gone.
    QPointer<AppDialog> self(this);
    return addAction(
        label,
        [self, result] {
            if (self)
                self->close(result);
        },
        kind);
}

AppButton *AppDialog::addAction(const QString &label, std::function<void()> handler, AppButton::Kind kind)
{
    auto *button = new AppButton(label, kind, m_panel);
    // A click only runs the handler; closing the dialog is up to that handler, as addCloseAction
    // shows. An empty handler is allowed and does nothing.
    connect(button, &AppButton::clicked, this, [handler = std::move(handler)] {
        if (handler)
            handler();
    });
    m_actionRow->addWidget(button);
    m_actions.append(button);
    return button;
}

AppButton *AppDialog::action(const QString &label) const
{
    // Compares the exact label text; if two actions share a label, the one added first is found.
    for (AppButton *button : m_actions)
        if (button->text() == label)
            return button;
    return nullptr;
}

RouteFuture AppDialog::open()
{
    // A repeated call does not push the route again and just returns result().
    if (!m_pushed) {
        m_pushed = true;
        push();
    }
    return result();
}

QRect AppDialog::panelRect() const
{
    return m_panel->geometry();
}

void AppDialog::layoutPanel()
{
    const int available = std::max(0, width() - 2 * style::kDialogOuterMargin);
    // A minimum width set on the content counts even when its size hint is smaller; without
    // content the panel falls back to its minimum width.
    const int contentWidth = m_content ? std::max(m_content->sizeHint().width(), m_content->minimumWidth()) : 0;
    // The content's width plus padding is held between the dialog's limits, then cut to the space
    // available, though not below half the minimum. With a padding of 24 and limits of 280 and
    // 560, content 300 wide gives a panel of 348 if the window has room, and 300 again as inner
    // width.
    const int width = std::min(
        std::clamp(contentWidth + 2 * style::kDialogPadding, style::kDialogMinWidth, style::kDialogMaxWidth),
        std::max(available, style::kDialogMinWidth / 2));
    const int inner = width - 2 * style::kDialogPadding;

    int height = 2 * style::kDialogPadding;
    // The 34 taken off beside an icon equals its font size of 24 plus the title row's spacing of
    // 10, both set in the constructor, so they must change together. An inner width of 300 leaves
    // 266 for the title to wrap in.
    if (!m_title->text().isEmpty()) {
        // The icon beside a one-line title is the taller of the two.
        const int titleHeight = wantedHeight(m_title, inner - (m_iconName.isEmpty() ? 0 : 34));
        const int iconHeight = m_iconName.isEmpty() ? 0 : m_titleIcon->sizeHint().height();
        height += std::max(titleHeight, iconHeight) + style::kDialogTitleGap;
    }
    // Measured at the inner width, because wrapped text grows taller as the panel gets narrower.
    if (m_content)
        height += wantedHeight(m_content, inner);
    if (!m_actions.isEmpty())
        height += style::kDialogActionsGap + app_button_style::kHeight;
    // Keeps the outer margin above and below; the inner limit stops a tiny window from giving a
    // negative height.
    height = std::min(height, std::max(0, this->height() - 2 * style::kDialogOuterMargin));
    m_panel->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool AppDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the panel handles its own paint event, and the labels and buttons are
    // children painted later, so the fill ends up beneath them.
    if (watched == m_panel && event->type() == QEvent::Paint) {
        QPainter painter(m_panel);
        paintPanel(painter);
    } else if (watched == m_content && event->type() == QEvent::LayoutRequest && m_pushed) {
        // The filter sees the request before the content has handled it, so measuring waits until
        // control is back in the event loop.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<AppDialog>(this)] {
                // The dialog may have closed between the request and this queued call.
                if (self && self->isOpen())
                    self->layoutPanel();
            },
            Qt::QueuedConnection);
    }
    return OverlayRoute::eventFilter(watched, event);
}

void AppDialog::paintPanel(QPainter &painter) const
{
    const AppPalette palette = AppPalette::of(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill.value_or(palette.isDark ? style::kSheetSurfaceDark : style::kSheetSurfaceLight));
    painter.drawRoundedRect(QRectF(m_panel->rect()), style::kDialogRadius, style::kDialogRadius);
}

}  // namespace velmarine::ui

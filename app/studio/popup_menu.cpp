/*
 * Shows a list of menu items as buttons in a panel placed next to an anchor widget. The
 * constructor builds one button per item, pushes the route and then focuses the first button; a
 * click closes the route with that item's value. layoutPanel() sizes and places the panel, and
 * eventFilter() paints its background, because the panel is a plain widget without a paint handler
 * of its own.
 */
#include "popup_menu.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "app/studio/app_fonts.h"
#include "app/studio/app_palette.h"
#include "app/studio/material_icon.h"
#include "app/studio/overlay_host.h"
#include "app/studio/overlay_style.h"

namespace velmarine::studio {

namespace style = overlay_style;

namespace {

constexpr int kPanelPadding = 6;
constexpr int kWindowMargin = 8;

class MenuItemButton final : public QAbstractButton
{
public:
    MenuItemButton(const MenuItem &item, QWidget *parent)
        : QAbstractButton(parent)
        , m_iconName(item.iconName)
    {
        setText(item.label);
        setEnabled(item.enabled);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the button when the pointer enters or leaves, which the hover fill in
        // paintEvent() needs.
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override
    {
        // This must be the font that paintEvent() draws with, or the measured width would not fit
        // the label.
        const QFontMetrics metrics(appFont(style::kMenuTextSize, 600));
        int width = metrics.horizontalAdvance(text()) + 2 * style::kMenuItemPadding;
        // An icon adds its own size and one more padding, the same step that x takes in
        // paintEvent().
        if (!m_iconName.isEmpty())
            width += style::kMenuIconSize + style::kMenuItemPadding;
        return {width, style::kMenuItemHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity applies to everything drawn after it, so the icon and the label fade
        // together.
        if (!isEnabled())
            painter.setOpacity(0.38);
        // Keyboard focus gets the same fill as hovering, so the current item is visible without a
        // mouse. A disabled item gets none.
        if (isEnabled() && (underMouse() || hasFocus()))
            painter.fillRect(rect(), withOpacity(palette.text, isDown() ? 0.14 : 0.08));
        double x = style::kMenuItemPadding;
        if (!m_iconName.isEmpty()) {
            const QRectF box(x, (height() - style::kMenuIconSize) / 2.0, style::kMenuIconSize, style::kMenuIconSize);
            paintMaterialIcon(painter, box, m_iconName, palette.accent);
            x += style::kMenuIconSize + style::kMenuItemPadding;
        }
        painter.setFont(appFont(style::kMenuTextSize, 600));
        painter.setPen(palette.text);
        painter.drawText(QRectF(x, 0, width() - x - style::kMenuItemPadding, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QString m_iconName;
};

}  // namespace

PopupMenu *PopupMenu::open(QWidget *anchor, const QList<MenuItem> &items)
{
    OverlayHost *host = OverlayHost::of(anchor);
    Q_ASSERT_X(host, "PopupMenu::open", "the anchor lies under no overlay host");
    return new PopupMenu(host, anchor, items);
}

PopupMenu::PopupMenu(OverlayHost *host, QWidget *anchor, const QList<MenuItem> &items)
    : OverlayRoute(host)
    , m_anchor(anchor)
    , m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("popupMenu"));
    m_panel->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, kPanelPadding, 0, kPanelPadding);
    layout->setSpacing(0);
    for (const MenuItem &item : items) {
        auto *button = new MenuItemButton(item, m_panel);
        // The value is copied into the handler because items belongs to the caller and may be gone
        // by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, value = item.value] { close(value); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    push();
    // front() needs at least one element, so an empty menu skips the focus step.
    if (!m_buttons.isEmpty())
        m_buttons.front()->setFocus(Qt::PopupFocusReason);
}

QRect PopupMenu::panelRect() const
{
    return m_panel->geometry();
}

void PopupMenu::layoutPanel()
{
    // The panel is at least the minimum menu width, then cut to leave the margin on both sides: in
    // a window 400 wide it gets at most 400 - 16 = 384.
    const QSize size = m_panel->sizeHint().expandedTo(QSize(style::kMenuMinWidth, 0));
    const int w = std::min(size.width(), width() - 2 * kWindowMargin);
    const int h = std::min(size.height(), height() - 2 * kWindowMargin);
    // Without an anchor, the menu is placed from an empty rectangle at the centre.
    QRect anchor(QPoint(width() / 2, height() / 2), QSize(0, 0));
    // The position goes through global coordinates because the anchor is not necessarily a child
    // of this widget.
    if (m_anchor)
        anchor = QRect(mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))), m_anchor->size());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: an anchor at 100 with
    // height 40 has bottom 139, and the gap starts at 140.
    int y = anchor.bottom() + 1 + style::kMenuGap;
    // If the panel does not fit below the anchor, it goes above it.
    if (y + h > height() - kWindowMargin)
        y = anchor.top() - style::kMenuGap - h;
    // Covers the case where neither side has room. With height 600 and h 300, y stays within 8 to
    // 292. The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires.
    y = std::clamp(y, kWindowMargin, std::max(kWindowMargin, height() - kWindowMargin - h));
    const int x = std::clamp(anchor.left(), kWindowMargin, std::max(kWindowMargin, width() - kWindowMargin - w));
    m_panel->setGeometry(x, y, w, h);
}

bool PopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the panel handles its own paint event, and the buttons are children,
    // so they appear on top of this background.
    if (watched == m_panel && event->type() == QEvent::Paint) {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(m_panel);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.border, 1));
        painter.setBrush(palette.isDark ? style::kSheetSurfaceDark : style::kSheetSurfaceLight);
        // The half-pixel inset keeps the one-pixel border inside the panel.
        painter.drawRoundedRect(QRectF(m_panel->rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kMenuRadius,
                                style::kMenuRadius);
    }
    return OverlayRoute::eventFilter(watched, event);
}

}  // namespace velmarine::studio

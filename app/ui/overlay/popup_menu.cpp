/*
 * Builds a panel of tappable rows on an overlay host and closes the route with the chosen row's
 * value. open() finds the host from the anchor; the constructor then creates one button per item,
 * calls push() and focuses the first row. layoutPanel() sizes and places the panel against the
 * anchor, and panelRect() reports the geometry it set. The panel is a plain QWidget, so
 * eventFilter() paints its surface, and the rows paint over it as children.
 */
#include "app/ui/overlay/popup_menu.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = overlay_style;

namespace {

class MenuItemButton final : public TapControl
{
public:
    MenuItemButton(const MenuItem &item, QWidget *parent)
        : TapControl(parent)
        , m_iconName(item.iconName)
    {
        setText(item.label);
        setEnabled(item.enabled);
    }

    QSize sizeHint() const override
    {
        // Must use the same font and paddings as paintEvent(), or the label would no longer fit
        // the width asked for here.
        const QFontMetrics metrics(appFont(style::kMenuTextSize, 600));
        int width = metrics.horizontalAdvance(text()) + 2 * style::kMenuItemPadding;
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
        // The opacity applies to everything drawn after it, so the state layer, icon and label
        // fade together.
        if (!isEnabled())
            painter.setOpacity(style::kMenuDisabledOpacity);
        if (const auto layer = stateLayer(palette.text, style::kMenuHoverOverlay, style::kMenuPressedOverlay))
            painter.fillRect(rect(), *layer);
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

    QPainterPath focusShape() const override
    {
        const double inset = focus_ring_style::kInset + 2;
        return roundedShape(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kMenuItemRadius);
    }

private:
    QString m_iconName;
};

}  // namespace

PopupMenu *PopupMenu::open(QWidget *anchor, const QList<MenuItem> &items)
{
    OverlayHost *host = OverlayHost::of(anchor);
    // Callers must pass an anchor that sits under an overlay host; this check only runs in builds
    // with assertions enabled.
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
    // No side margins, so a row's hover fill reaches both edges of the panel.
    layout->setContentsMargins(0, style::kMenuPadding, 0, style::kMenuPadding);
    layout->setSpacing(0);
    for (const MenuItem &item : items) {
        auto *button = new MenuItemButton(item, m_panel);
        // The value is copied into the lambda, so the caller's item list need not outlive the
        // constructor.
        connect(button, &QAbstractButton::clicked, this, [this, value = item.value] { close(value); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    push();
    // An empty item list is allowed, and front() must not be called on it.
    if (!m_buttons.isEmpty())
        m_buttons.front()->setFocus(Qt::PopupFocusReason);
}

QRect PopupMenu::panelRect() const
{
    return m_panel->geometry();
}

void PopupMenu::layoutPanel()
{
    const QSize size = m_panel->sizeHint().expandedTo(QSize(style::kMenuMinWidth, 0));
    // The window limit is applied after the minimum width and so wins over it. With a margin of 8,
    // an overlay 300 wide allows a panel of at most 284.
    const int w = std::min(size.width(), width() - 2 * style::kMenuWindowMargin);
    const int h = std::min(size.height(), height() - 2 * style::kMenuWindowMargin);
    // Fallback when the anchor has been destroyed and its QPointer is null: an empty rectangle at
    // the centre of the overlay.
    QRect anchor(QPoint(width() / 2, height() / 2), QSize(0, 0));
    if (m_anchor)
        anchor = QRect(mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))), m_anchor->size());
    // QRect::bottom() is top + height - 1, hence the + 1. An anchor at 100 with height 40 has
    // bottom 139, so a gap of 4 puts the panel at 144.
    int y = anchor.bottom() + 1 + style::kMenuGap;
    if (y + h > height() - style::kMenuWindowMargin)
        y = anchor.top() - style::kMenuGap - h;
    // When neither side has room, the clamp slides the panel over the anchor. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires.
    y = std::clamp(y, style::kMenuWindowMargin,
                   std::max(style::kMenuWindowMargin, height() - style::kMenuWindowMargin - h));
    const int x = std::clamp(anchor.left(), style::kMenuWindowMargin,
                             std::max(style::kMenuWindowMargin, width() - style::kMenuWindowMargin - w));
    m_panel->setGeometry(x, y, w, h);
}

bool PopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::Paint) {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(m_panel);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.border, 1));
        painter.setBrush(palette.isDark ? style::kMenuSurfaceDark : style::kMenuSurfaceLight);
        // Half a pixel of inset centres the 1 px pen on the edge pixels, so the outline is neither
        // blurred nor cut off.
        painter.drawRoundedRect(QRectF(m_panel->rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kMenuRadius,
                                style::kMenuRadius);
    }
    return OverlayRoute::eventFilter(watched, event);
}

}  // namespace velmarine::ui

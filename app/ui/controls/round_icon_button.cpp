/*
 * Paints a round icon button whose widget is larger than its circle by the shadow's margins.
 * sizeHint adds those margins and circleRect takes them off again, so painting and focus ring
 * share one circle. State and focus handling come from TapControl.
 */
#include "app/ui/controls/round_icon_button.h"

#include <QPainter>

#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/controls/round_icon_button_style.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/glass_style.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = round_icon_button_style;

RoundIconButton::RoundIconButton(const QString &iconName, const QString &tooltip, QWidget *parent)
    : TapControl(parent)
    , m_iconName(iconName)
{
    setToolTip(tooltip);
    // The button has no text, so the tooltip also serves as its name for screen readers.
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RoundIconButton::setIconName(const QString &name)
{
    if (m_iconName == name)
        return;
    m_iconName = name;
    update();
}

QRectF RoundIconButton::circleRect() const
{
    return QRectF(rect().marginsRemoved(glass_style::kShadowMargins));
}

QSize RoundIconButton::sizeHint() const
{
    // With the Fixed policy a layout keeps this size, and circleRect then comes out as exactly 46
    // by 46.
    return QSize(style::kDiameter, style::kDiameter).grownBy(glass_style::kShadowMargins);
}

void RoundIconButton::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    const QRectF circle = circleRect();
    // Half the height turns the rounded box into a circle, 23 for 46 px; this relies on the
    // rectangle being square.
    const double radius = circle.height() / 2;
    m_painter.paint(painter, circle,
                    {radius, palette.surface, palette.border, glass_style::kPanelOutline, palette.shadow});
    if (const auto layer = stateLayer(palette.text, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawEllipse(circle);
    }
    const QRectF icon(circle.center() - QPointF(style::kIconSize / 2.0, style::kIconSize / 2.0),
                      QSizeF(style::kIconSize, style::kIconSize));
    paintMaterialIcon(painter, icon, m_iconName, palette.text);
}

QPainterPath RoundIconButton::focusShape() const
{
    QPainterPath path;
    const double out = focus_ring_style::kOutset;
    // The ring runs outside the circle, in the room kept for the shadow. The outset plus half the
    // ring's width must fit in that room, or the widget's edge clips it.
    path.addEllipse(circleRect().adjusted(-out, -out, out, out));
    return path;
}

}  // namespace velmarine::ui

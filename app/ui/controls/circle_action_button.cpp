/*
 * Draws a disc with an icon and a label stacked in its middle, in the enabled or disabled look of
 * its style. Painting and the focus shape both start from the same circle, so they stay aligned
 * when the widget is resized. Palette colours are resolved at each paint, so a theme change needs
 * no stored colours updated.
 */
#include "app/ui/controls/circle_action_button.h"

#include <QPainter>

#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

namespace style = circle_action_button_style;

CircleActionButton::CircleActionButton(const style::Style &style, const QString &iconName, const QString &label,
                                       QWidget *parent)
    : TapControl(parent)
    , m_style(style)
    , m_iconName(iconName)
{
    setText(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The diameter is fixed and the disc stays centred, whatever size the widget gets.
QRectF CircleActionButton::circleRect() const
{
    const double d = style::kDiameter;
    return QRectF(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
}

QSize CircleActionButton::sizeHint() const
{
    // 66 + 2 * 6 gives a side of 78.
    const int side = style::kDiameter + 2 * style::kMargin;
    return {side, side};
}

void CircleActionButton::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    const style::Look &look = isEnabled() ? m_style.enabled : m_style.disabled;
    // Also the tint of the hover and press layer, so that layer follows the enabled or disabled
    // look.
    const QColor icon = look.icon.in(palette);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    // Moves the outline in by half its width, 0.8, so its outer edge meets the circle.
    const double inset = style::kBorder / 2;
    painter.setPen(QPen(look.border.in(palette), style::kBorder));
    painter.setBrush(look.fill.in(palette));
    painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    if (const auto layer = stateLayer(icon, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawEllipse(circle);
    }

    const QFont font = appFont(style::kFont, style::kWeight);
    const QFontMetricsF metrics(font);
    // One line more than there are line breaks, so an empty label still takes up one line's
    // height.
    const double textHeight = metrics.height() * (text().count(QLatin1Char('\n')) + 1);
    // Centres icon and label as one block: with 24 of text the icon starts (22 + 24) / 2 = 23
    // above the centre.
    const double top = circle.center().y() - (style::kIcon + textHeight) / 2;
    const QRectF iconBox(circle.center().x() - style::kIcon / 2.0, top, style::kIcon, style::kIcon);
    paintMaterialIcon(painter, iconBox, m_iconName, icon);
    painter.setFont(font);
    painter.setPen(look.label.in(palette));
    painter.drawText(QRectF(circle.left(), iconBox.bottom(), circle.width(), textHeight),
                     Qt::AlignHCenter | Qt::AlignTop, text());
}

// Lies 3.5 outside the disc, 73 across, which leaves 2.5 to each edge of the 78-wide widget.
QPainterPath CircleActionButton::focusShape() const
{
    QPainterPath path;
    const double out = focus_ring_style::kOutset;
    path.addEllipse(circleRect().adjusted(-out, -out, out, out));
    return path;
}

}  // namespace velmarine::ui

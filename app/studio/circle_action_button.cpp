/*
 * Draws a round button with its icon and label stacked inside the circle. look() gives the colours
 * for the current palette and stateLayer() an optional overlay for hover and press. The layers go
 * down in order: filled circle, overlay, icon, label.
 */
#include "app/studio/circle_action_button.h"

#include <QPainter>

#include "app/studio/app_fonts.h"
#include "app/studio/app_palette.h"
#include "app/studio/control_bar_style.h"
#include "app/studio/material_icon.h"

namespace velmarine::studio {

namespace style = control_bar_style;

CircleActionButton::CircleActionButton(const QString &iconName, const QString &label, QWidget *parent)
    : TapControl(parent)
    , m_iconName(iconName)
{
    setText(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRectF CircleActionButton::circleRect() const
{
    const double d = style::kCircleDiameter;
    return QRectF(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
}

QSize CircleActionButton::sizeHint() const
{
    // The margin is added on both sides, so the circle stays clear of the widget's edges.
    const int side = style::kCircleDiameter + 2 * style::kCircleMargin;
    return {side, side};
}

void CircleActionButton::paintEvent(QPaintEvent *)
{
    const Look colours = look(AppPalette::of(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    // A pen is stroked on both sides of its path, so the ellipse is drawn inwards to keep the
    // border within the circle.
    const double inset = style::kCircleBorder / 2;
    painter.setPen(QPen(colours.border, style::kCircleBorder));
    painter.setBrush(colours.fill);
    painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    // Painted over the border too, but before the icon and label, so these keep their full colour.
    if (const auto layer = stateLayer(colours.icon, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawEllipse(circle);
    }

    const QFont font = appFont(style::kCircleFont, style::kCircleWeight);
    const QFontMetricsF metrics(font);
    // One line more than there are line breaks: a label with one break takes two line heights.
    const double textHeight = metrics.height() * (text().count(QLatin1Char('\n')) + 1);
    // Icon and label are centred as one block: a 20 px icon over 30 px of text would start 25 px
    // above the middle.
    const double top = circle.center().y() - (style::kCircleIcon + textHeight) / 2;
    const QRectF icon(circle.center().x() - style::kCircleIcon / 2.0, top, style::kCircleIcon, style::kCircleIcon);
    paintMaterialIcon(painter, icon, m_iconName, colours.icon);
    painter.setFont(font);
    painter.setPen(colours.label);
    painter.drawText(QRectF(circle.left(), icon.bottom(), circle.width(), textHeight), Qt::AlignHCenter | Qt::AlignTop,
                     text());
}

}  // namespace velmarine::studio

/*
 * Paints a rounded box from the bottom up as shadow, fill and outline, and builds the path of a
 * shape rounded only at its top.
 */
#include "app/ui/controls/glass_box.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/ui/theme/glass_style.h"

namespace velmarine::ui {

void GlassBoxPainter::paint(QPainter &painter, const QRectF &box, const GlassBoxLook &look)
{
    // Hands the painter back with the caller's pen, brush and hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.shadow)
        m_shadow.paint(painter, box, look.radius, *look.shadow, glass_style::kShadowBlur,
                       QPointF(0, glass_style::kShadowOffsetY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, look.radius, look.radius);
    if (look.outlineWidth > 0 && look.outline.alpha() > 0) {
        const double half = look.outlineWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(look.outline, look.outlineWidth));
        // Moved in by half the width to stay inside the box; a radius smaller than that half stops
        // at 0.
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), std::max(0.0, look.radius - half),
                                std::max(0.0, look.radius - half));
    }
    painter.restore();
}

QPainterPath topRoundedPath(const QRectF &box, double radius)
{
    // Two corners share the width but only one uses each side's height, hence half of one and all
    // of the other: radius 30 in a 100 x 20 box becomes 20.
    const double r = std::min({radius, box.width() / 2, box.height()});
    QPainterPath path;
    path.moveTo(box.left(), box.bottom());
    path.lineTo(box.left(), box.top() + r);
    // Starts at the arc's left, 180 degrees, and turns clockwise to its top; the second arc goes
    // on from 90 degrees to the right side.
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() - r, box.top());
    path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

}  // namespace velmarine::ui

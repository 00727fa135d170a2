/*
 * Draws a radial glow through one static routine, which serves both this widget and painters that
 * blend two glows first.
 */
#include "app/ui/controls/backdrop_glow.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

BackdropGlow::BackdropGlow(const backdrop_style::Glow &glow, QWidget *parent)
    : QWidget(parent)
    , m_glow(glow)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackdropGlow::paint(QPainter &painter, const QRectF &area, const backdrop_style::Glow &glow)
{
    // Alignment runs from -1 to 1 across the area with 0 in the middle: in a width of 200, x = 0.5
    // puts the centre at 150.
    const QPointF centre(area.center().x() + glow.alignment.x() * area.width() / 2,
                         area.center().y() + glow.alignment.y() * area.height() / 2);
    const double radius = glow.radius * std::min(area.width(), area.height());
    if (radius <= 0)
        return;
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, glow.colour);
    gradient.setColorAt(1, withOpacity(glow.colour, 0));
    // Beyond the radius the last, transparent stop carries on, so filling the whole area leaves
    // the rest unchanged.
    painter.fillRect(area, gradient);
}

// t is not clamped here; 0 gives a and 1 gives b.
backdrop_style::Glow BackdropGlow::lerp(const backdrop_style::Glow &a, const backdrop_style::Glow &b, double t)
{
    return {a.alignment + (b.alignment - a.alignment) * t, lerpColor(a.colour, b.colour, t),
            a.radius + (b.radius - a.radius) * t};
}

void BackdropGlow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_glow);
}

}  // namespace velmarine::ui

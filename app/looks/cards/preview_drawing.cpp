/*
 * Provides white shapes that scale with the rectangle or size they are given. The three drawing
 * functions save the painter and restore it at the end, so the caller's pen, brush and hints
 * survive. The wave function touches no painter and returns a closed path for the caller to fill.
 */
#include "app/looks/cards/preview_drawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmarine::looks {

namespace {

// Clamps the opacity first, so computed values slightly outside 0..1 still give a valid alpha.
QColor white(double opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

}  // namespace

void drawPersonGlyph(QPainter &painter, const QRectF &rect, double opacity)
{
    // Measuring by the shorter side keeps the head a circle in wide and tall cells alike. In a 100
    // x 80 rectangle the radius is 13.6, the head's centre lies 32 below the top and the shoulders
    // begin at about 50.4, leaving a gap of about 4.8 under the head.
    const double m = std::min(rect.width(), rect.height());
    const double r = 0.17 * m;
    const double cx = rect.center().x();
    const double yh = rect.top() + 0.4 * rect.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(opacity));
    painter.drawEllipse(QPointF(cx, yh), r, r);

    const double neck = yh + 1.35 * r;
    QPainterPath shoulders(QPointF(cx - 2.3 * r, rect.bottom()));
    shoulders.quadTo(QPointF(cx - 2.2 * r, neck), QPointF(cx, neck));
    shoulders.quadTo(QPointF(cx + 2.2 * r, neck), QPointF(cx + 2.3 * r, rect.bottom()));
    shoulders.closeSubpath();
    painter.setBrush(white(0.85 * opacity));
    painter.drawPath(shoulders);
    painter.restore();
}

void drawAspectFrame(QPainter &painter, const QRectF &rect, bool highlighted, bool triangleMark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(white(highlighted ? 0.30 : 0.10));
    painter.setPen(QPen(white(highlighted ? 0.95 : 0.40), highlighted ? 2.4 : 1.2));
    // The pen is centred on the rectangle's edge, so half its width falls outside: 1.2 when
    // highlighted, 0.6 otherwise.
    painter.drawRoundedRect(rect, 10, 10);
    if (triangleMark) {
        const double s = 0.16 * std::min(rect.width(), rect.height());
        const QPointF c = rect.center();
        // The tip reaches further from the centre than the back edge does, which puts the
        // triangle's centre of mass close to the frame's centre. For a 160 x 90 frame `s` is 14.4,
        // with the back edge 8.64 to the left and the tip 14.4 to the right.
        const QPointF triangle[]{{c.x() - 0.6 * s, c.y() - s}, {c.x() + s, c.y()}, {c.x() - 0.6 * s, c.y() + s}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.95));
        painter.drawPolygon(triangle, 3);
    }
    painter.restore();
}

void drawSparkle(QPainter &painter, const QPointF &centre, double size, double opacity)
{
    const double x = centre.x();
    const double y = centre.y();
    QPainterPath star(QPointF(x, y - size));
    // Using the centre as the control point of each side bends it inwards. With size 20 the middle
    // of this side lies 5 right of and 5 above the centre, where a straight side would pass at 10
    // and 10.
    star.quadTo(centre, QPointF(x + size, y));
    star.quadTo(centre, QPointF(x, y + size));
    star.quadTo(centre, QPointF(x - size, y));
    star.quadTo(centre, QPointF(x, y - size));
    star.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(opacity));
    painter.drawPath(star);
    painter.restore();
}

QPainterPath wavePath(const QRectF &screen, double baseLine, double amplitude, double phase)
{
    QPainterPath path(QPointF(screen.left(), screen.bottom()));
    const double width = screen.width();
    // The wave divides by the width, so an empty screen gets no samples.
    if (width > 0) {
        // One sample every 4 px. Since y grows downwards, a positive sine dips below the base
        // line: with width 80, amplitude 6 and phase 0, the line is 6 lower at x = 20 and 6 higher
        // at x = 60.
        for (double x = 0; x <= width; x += 4)
            path.lineTo(screen.left() + x, baseLine + amplitude * std::sin(2 * std::numbers::pi * x / width + phase));
    }
    path.lineTo(screen.right(), screen.bottom());
    path.closeSubpath();
    return path;
}

}  // namespace velmarine::looks

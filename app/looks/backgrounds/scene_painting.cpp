/*
 * Supplies the basic shapes for painted scenes: a gradient band, a wavy hill outline and a small
 * pine. The band and the pine are drawn straight away with the caller's painter, while the hill is
 * returned as a path for the caller to fill.
 */
#include "app/looks/backgrounds/scene_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace velmarine::looks {

void fillVerticalGradient(QPainter &painter, const QSizeF &size, const QList<QColor> &colours, double heightFraction)
{
    if (colours.isEmpty())
        return;
    const double bottom = heightFraction * size.height();
    QLinearGradient gradient(0, 0, 0, bottom);
    // Three colours land at 0, 0.5 and 1. A single colour is placed at 0, since the division would
    // otherwise be 0 / 0.
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(colours.size() == 1 ? 0.0 : double(i) / double(colours.size() - 1), colours[i]);
    painter.fillRect(QRectF(0, 0, size.width(), bottom), gradient);
}

QPainterPath ridgePath(const QSizeF &size, double base, double amplitude, double frequency, double phase,
                       double peakScale)
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath path(QPointF(0, h));
    for (double x = 0; x <= w; x += 3) {
        const double u = 2 * std::numbers::pi * frequency * x / w + phase;
        // Dividing by 1.5, the sum of both sine weights, keeps s within -1 and 1.
        const double s = (std::sin(u) + 0.5 * std::sin(2.3 * u + 1.1)) / 1.5;
        // The absolute value turns both halves of the wave into peaks and the last term makes them
        // uneven: with amplitude 10 and peakScale 1, s = 1 rises 13 px and s = -1 rises 7 px.
        path.lineTo(x, base * h - peakScale * amplitude * std::abs(s) - 0.3 * amplitude * s);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

void drawPine(QPainter &painter, const QPointF &base, const QColor &colour, double height)
{
    const double x = base.x();
    const double y = base.y();
    const double h = height;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int j = 0; j < 3; ++j) {
        const double half = (0.55 - 0.12 * j) * h / 2;
        // For a height of 100 the triangles span 100 to 60, 78 to 38 and 56 to 16 px above the
        // base, so neighbours overlap by 18 px.
        const double baseY = y - 0.6 * h + 0.22 * j * h;
        painter.drawPolygon(
            QPolygonF{QPointF(x, y - h + 0.22 * j * h), QPointF(x - half, baseY), QPointF(x + half, baseY)});
    }
    painter.drawRect(QRectF(x - 0.06 * h, y - 0.04 * h - 0.035 * h, 0.12 * h, 0.07 * h));
    painter.restore();
}

}  // namespace velmarine::looks

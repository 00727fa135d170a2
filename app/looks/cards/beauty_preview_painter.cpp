/*
 * Draws a smiling face in front of a glow, with four sparkles around it. The face is sized from
 * the shorter side of the canvas and looks the same in both states; the beauty flag changes only
 * the reach and strength of the glow and the value passed to the sparkles. Painting runs from back
 * to front, so the glow must come before the face that covers its middle.
 */
#include "app/looks/cards/beauty_preview_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <numbers>

#include "app/looks/cards/preview_drawing.h"

namespace velmarine::looks {

namespace {

constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

}  // namespace

void BeautyPreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    const QPointF c(w / 2, 0.56 * h);
    const double r = 0.34 * std::min(w, h);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The gradient's radius is 1.9 r in both states. While beauty is off the disc stops at 1.4 r,
    // before the fade is complete, so its rim keeps an alpha of about 13 out of 255.
    QRadialGradient ring(c, 1.9 * r);
    ring.setColorAt(0, QColor(255, 255, 255, m_beautyOn ? 140 : 51));  // white at 55 % or 20 %
    ring.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(ring);
    const double ringRadius = (m_beautyOn ? 1.9 : 1.4) * r;
    painter.drawEllipse(c, ringRadius, ringRadius);

    // The highlight sits half a radius up and left of the centre. The face reaches 1.5 r from
    // there at the lower right, and everything beyond r takes the darker end colour.
    QRadialGradient skin(c + QPointF(-0.3 * r, -0.4 * r), r);
    skin.setColorAt(0, QColor(0xFF, 0xE9, 0xDC));
    skin.setColorAt(1, QColor(0xFF, 0xB7, 0x9A));
    painter.setBrush(skin);
    painter.drawEllipse(c, r, r);

    const QColor features(0x7A, 0x3B, 0x2E);
    painter.setBrush(features);
    painter.drawEllipse(c + QPointF(-0.36 * r, -0.1 * r), 0.07 * r, 0.07 * r);
    painter.drawEllipse(c + QPointF(0.36 * r, -0.1 * r), 0.07 * r, 0.07 * r);

    // The smile is the oval's lower arc: from 0.15 rad below the right end,
    // clockwise on screen, to as far above the left end's mirror. Qt counts
    // angles counter-clockwise, so both angles turn negative.
    const QPointF mouth = c + QPointF(0, 0.22 * r);
    const QRectF oval(mouth.x() - 0.2 * r, mouth.y() - 0.35 * r, 0.4 * r, 0.7 * r);
    // In degrees the arc starts at about -8.6 and sweeps about -162.8, ending near -171.4, which
    // leaves equal gaps at both ends.
    const double start = -0.15 * kRadiansToDegrees;
    const double sweep = -(std::numbers::pi - 0.3) * kRadiansToDegrees;
    QPainterPath smile;
    // Moves to the arc's first point; otherwise arcTo would join the arc to the path's origin with
    // a straight line.
    smile.arcMoveTo(oval, start);
    smile.arcTo(oval, start, sweep);
    painter.setBrush(Qt::NoBrush);
    QPen pen(features, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPath(smile);
    painter.restore();

    const double sparkle = m_beautyOn ? 0.95 : 0.40;
    // The positions follow the canvas, while 11, 15, 9 and 7 stay fixed at any size.
    drawSparkle(painter, QPointF(0.2 * w, 0.28 * h), 11, sparkle);
    drawSparkle(painter, QPointF(0.82 * w, 0.22 * h), 15, sparkle);
    drawSparkle(painter, QPointF(0.8 * w, 0.72 * h), 9, sparkle);
    drawSparkle(painter, QPointF(0.16 * w, 0.74 * h), 7, sparkle);
}

bool BeautyPreviewPainter::shouldRepaint(const PreviewPainter &previous) const
{
    const auto *old = dynamic_cast<const BeautyPreviewPainter *>(&previous);
    return !old || old->m_beautyOn != m_beautyOn;
}

}  // namespace velmarine::looks

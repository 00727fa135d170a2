/*
 * Draws a miniature landscape with a person inside a rounded screen, coloured by the gradient of
 * one background mode. The layers go from back to front under a single clip: gradient, sun and
 * soft lights, two dark waves, then the person. The screen's outline follows once that clip is
 * gone. A repaint is asked for when the mode differs or the previous painter was of another kind.
 */
#include "app/looks/cards/background_preview_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/cards/preview_drawing.h"
#include "app/ui/paint/blurred_shape.h"

namespace velmarine::looks {

namespace {

constexpr double kScreenRadius = 14;
constexpr double kSoftLightSigma = 5;

QColor at95(QColor colour)
{
    colour.setAlphaF(0.95f);
    return colour;
}

QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

}  // namespace

QRectF BackgroundPreviewPainter::screen(const QSizeF &size)
{
    return QRectF(QPointF(14, 16), QPointF(size.width() - 14, size.height() - 6));
}

void BackgroundPreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const double w = size.width();
    const QRectF s = screen(size);
    const double h = s.height();
    // Only the first and last colours are used. With an empty list the gradient is left out and
    // the other layers are still drawn.
    const QList<QColor> colours = backgroundGradientColors(m_mode);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(s, kScreenRadius, kScreenRadius);
    // Intersecting, rather than replacing, keeps any clip the caller has already set.
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    if (!colours.isEmpty()) {
        QLinearGradient fill(s.topLeft(), s.bottomLeft());
        fill.setColorAt(0, at95(colours.first()));
        fill.setColorAt(1, at95(colours.last()));
        painter.fillRect(s, fill);
    }

    // Sun and lights keep their place from the top-left and right edges,
    // whatever the card's size.
    painter.setBrush(QColor(255, 255, 255, 191));  // white at 75 %
    painter.drawEllipse(QPointF(w - 40, 42), 15, 15);
    const QColor softLight(255, 255, 255, 64);  // white at 25 %
    ui::BlurredShape().paint(painter, disc(QPointF(36, 56), 12), softLight, kSoftLightSigma);
    ui::BlurredShape().paint(painter, disc(QPointF(68, 38), 8), softLight, kSoftLightSigma);

    painter.setBrush(QColor(0, 0, 0, 46));  // black at 18 %
    // The first wave is placed 40 % of the screen's height above its bottom and the second 26 %,
    // so 40 and 26 px on a screen 100 px high. The lower one is darker and drawn later, which
    // brings it forward.
    painter.drawPath(wavePath(s, s.bottom() - 0.4 * h, 9, 0.5));
    painter.setBrush(QColor(0, 0, 0, 71));  // black at 28 %
    painter.drawPath(wavePath(s, s.bottom() - 0.26 * h, 8, 2));

    // The person's area starts 18 % down the screen; the 14 and 16 repeat the insets used in
    // screen().
    drawPersonGlyph(painter, QRectF(QPointF(14, 16 + 0.18 * h), QPointF(w - 14, s.bottom())));
    painter.restore();

    // The outline is stroked after the clip has been restored, as the rounded clip would cut off
    // the outer half of its 1.2 px line.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 115), 1.2));  // white at 45 %
    painter.drawRoundedRect(s, kScreenRadius, kScreenRadius);
    painter.restore();
}

bool BackgroundPreviewPainter::shouldRepaint(const PreviewPainter &previous) const
{
    const auto *old = dynamic_cast<const BackgroundPreviewPainter *>(&previous);
    return !old || old->m_mode != m_mode;
}

}  // namespace velmarine::looks

/*
 * Draws a dim screen with a person on it and a name banner across the lower part, tinted with the
 * accent colour. The layers are laid from back to front: screen, person, banner plate, accent
 * stripe, two bars standing in for text, and the screen's outline. The accent affects the stripe
 * and the second bar only, and a different accent is what makes a painter of the same kind ask for
 * a repaint.
 */
#include "app/looks/cards/lower_thirds_preview_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/looks/cards/preview_drawing.h"

namespace velmarine::looks {

void LowerThirdsPreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    const QRectF screen(QPointF(14, 18), QPointF(w - 14, h - 8));
    constexpr double kScreenRadius = 14;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient dim(screen.topLeft(), screen.bottomLeft());
    dim.setColorAt(0, QColor(0x5B, 0x62, 0x80));
    dim.setColorAt(1, QColor(0x23, 0x26, 0x37));
    painter.setBrush(dim);
    painter.drawRoundedRect(screen, kScreenRadius, kScreenRadius);

    QPainterPath outline;
    outline.addRoundedRect(screen, kScreenRadius, kScreenRadius);
    // The nested save limits the rounded clip to the person, so the banner and the outline are
    // drawn without it.
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    // h - 26 is the screen's height, as it runs from 18 to h - 8. The person gets the upper 82 %
    // of it.
    drawPersonGlyph(painter, QRectF(QPointF(14, 18), QPointF(w - 14, 18 + 0.82 * (h - 26))), 0.35);
    painter.restore();

    // The plate takes 78 % of the screen's width: with w = 72 the screen is 44 wide and b is about
    // 34.3. Both text bars are fractions of b, here about 18.9 and 12, while the vertical
    // positions count from h and keep their distance to the bottom edge.
    const double b = 0.78 * (w - 28);
    painter.setBrush(QColor(0x0B, 0x1B, 0x3A, 242));
    painter.drawRoundedRect(QRectF(QPointF(22, h - 48), QPointF(22 + b, h - 18)), 8, 8);
    painter.setBrush(m_accent);
    // Covers the plate's leftmost 5 px, so it has to be drawn after the plate.
    painter.drawRoundedRect(QRectF(QPointF(22, h - 48), QPointF(27, h - 18)), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(QPointF(36, h - 41), QPointF(36 + 0.55 * b, h - 35)), 3, 3);
    QColor title = m_accent;
    // Replaces the accent's own alpha on a copy; the stripe keeps the colour as given.
    title.setAlphaF(0.9f);
    painter.setBrush(title);
    painter.drawRoundedRect(QRectF(QPointF(36, h - 30), QPointF(36 + 0.35 * b, h - 25)), 3, 3);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 102), 1.2));  // white at 40 %
    painter.drawRoundedRect(screen, kScreenRadius, kScreenRadius);
    painter.restore();
}

bool LowerThirdsPreviewPainter::shouldRepaint(const PreviewPainter &previous) const
{
    // Null when the previous painter was of another kind, and then a repaint is needed whatever
    // the accent.
    const auto *old = dynamic_cast<const LowerThirdsPreviewPainter *>(&previous);
    return !old || old->m_accent != m_accent;
}

}  // namespace velmarine::looks

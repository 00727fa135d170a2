/*
 * Draws two overlapping frames, one upright and one wide, and highlights the one that matches the
 * current orientation. Both rectangles are computed from the canvas size alone, so the orientation
 * affects the drawing order and the highlight but never the geometry.
 */
#include "app/looks/cards/aspect_preview_painter.h"

#include "app/looks/cards/preview_drawing.h"

namespace velmarine::looks {

namespace {

QRectF centredAt(QPointF centre, double width, double height)
{
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

}  // namespace

QRectF AspectPreviewPainter::tallFrame(const QSizeF &size)
{
    // The frame's size follows the width only: a canvas 100 px wide gives 40.5 x 72, whatever its
    // height.
    const double w = size.width();
    const double h = size.height();
    // 9:16 of a height of 0.72 W.
    return centredAt(QPointF(w / 2 - 6, h / 2 + 4), 0.72 * w * 9 / 16, 0.72 * w);
}

QRectF AspectPreviewPainter::wideFrame(const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    // Here the size follows the height only: a canvas 100 px high gives 70 x 35.2 or so.
    return centredAt(QPointF(w / 2 + 12, h / 2 - 2), 0.7 * h, h / 2 * 9 / 16 * 1.25);
}

void AspectPreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QRectF tall = tallFrame(size);
    const QRectF wide = wideFrame(size);
    // The current shape is drawn last, over the other.
    if (m_vertical) {
        drawAspectFrame(painter, wide, false, false);
        drawAspectFrame(painter, tall, true, true);
    } else {
        drawAspectFrame(painter, tall, false, false);
        drawAspectFrame(painter, wide, true, true);
    }
}

bool AspectPreviewPainter::shouldRepaint(const PreviewPainter &previous) const
{
    // The cast gives null for another kind of painter, which counts as a change.
    const auto *old = dynamic_cast<const AspectPreviewPainter *>(&previous);
    return !old || old->m_vertical != m_vertical;
}

}  // namespace velmarine::looks

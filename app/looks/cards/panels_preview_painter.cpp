/*
 * Draws a preview of the stage by splitting the canvas into cells and filling each with a glass
 * gradient, a thin outline and a person. The geometry lives apart from the drawing: `cells` works
 * out the rectangles from the canvas size and the stored count, and `paint` only walks that list.
 * The painter object is never changed, so one instance can draw at different sizes.
 */
#include "app/looks/cards/panels_preview_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/looks/cards/preview_drawing.h"

namespace velmarine::looks {

namespace {

constexpr double kSide = 14;
constexpr double kTop = 16;
constexpr double kBottom = 6;
constexpr double kGap = 5;
constexpr double kCellRadius = 12;

}  // namespace

QList<QRectF> PanelsPreviewPainter::cells(const QSizeF &size) const
{
    // On a 180 x 120 canvas the area runs from (14, 16) to (166, 114), so it is 152 x 98. A cell
    // in a split is then 73.5 x 46.5, the right column starts at 92.5 and the lower row at 67.5.
    // Split cells have a positive size only on canvases wider than 33 and taller than 27.
    const QRectF area(QPointF(kSide, kTop), QPointF(size.width() - kSide, size.height() - kBottom));
    const double cw = (area.width() - kGap) / 2;
    const double ch = (area.height() - kGap) / 2;
    const double right = area.left() + cw + kGap;
    const double lower = area.top() + ch + kGap;
    // The clamp leaves only 1 to 4, so the default branch is the four-cell case.
    switch (std::clamp(m_panelCount, 1, 4)) {
    case 1:
        return {area};
    case 2:
        return {QRectF(area.left(), area.top(), cw, area.height()), QRectF(right, area.top(), cw, area.height())};
    case 3:
        return {QRectF(area.left(), area.top(), cw, ch), QRectF(right, area.top(), cw, ch),
                QRectF(area.left(), lower, area.width(), ch)};
    default:
        return {QRectF(area.left(), area.top(), cw, ch), QRectF(right, area.top(), cw, ch),
                QRectF(area.left(), lower, cw, ch), QRectF(right, lower, cw, ch)};
    }
}

void PanelsPreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF &cell : cells(size)) {
        QLinearGradient fill(cell.topLeft(), cell.bottomRight());
        fill.setColorAt(0, QColor(255, 255, 255, 87));  // white at 34 %
        fill.setColorAt(1, QColor(255, 255, 255, 26));  // white at 10 %
        painter.setBrush(fill);
        painter.setPen(QPen(QColor(255, 255, 255, 115), 1.2));  // white at 45 %
        painter.drawRoundedRect(cell, kCellRadius, kCellRadius);

        QPainterPath outline;
        outline.addRoundedRect(cell, kCellRadius, kCellRadius);
        painter.save();
        // The clip keeps the person inside the rounded corners and intersects with a clip the
        // caller may have set. The inner save and restore drop it again, since otherwise the next
        // cell would be cut down to this one's outline.
        painter.setClipPath(outline, Qt::IntersectClip);
        drawPersonGlyph(painter, cell.adjusted(2, 2, -2, -2));
        painter.restore();
    }
    painter.restore();
}

bool PanelsPreviewPainter::shouldRepaint(const PreviewPainter &previous) const
{
    // The pointer cast gives null for another kind of painter, which counts as a change.
    const auto *old = dynamic_cast<const PanelsPreviewPainter *>(&previous);
    return !old || old->m_panelCount != m_panelCount;
}

}  // namespace velmarine::looks

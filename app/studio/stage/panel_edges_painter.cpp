/*
 * Finishes a panel on top of what was painted before: first the four corner areas outside the
 * rounded outline are filled with the frame's colour, then the border is stroked just inside the
 * box.
 */
#include "app/studio/stage/panel_edges_painter.h"

#include <QPainter>
#include <QPainterPath>

#include "app/studio/stage/stage_style.h"

namespace velmarine::studio {

using namespace stage_style;

void PanelEdgesPainter::paint(QPainter &painter, const QRectF &box, const State &state) const
{
    QPainterPath corners;
    corners.addRect(box);
    QPainterPath rounded;
    rounded.addRoundedRect(box, kPanelRadius, kPanelRadius);
    painter.fillPath(corners.subtracted(rounded), state.corner);

    const double border = state.speaking ? kSpeakingBorderWidth : kBorderWidth;
    const QColor borderColour = state.speaking ? state.speakerColor : state.border;
    // A stroke is centred on its path, so the path moves in by half the width to keep the border
    // inside the box. The radius drops by the same half: a width of 2 insets by 1 and takes 1 off
    // the radius, so the outer edge still follows kPanelRadius.
    const QRectF inner = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(borderColour, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, kPanelRadius - border / 2, kPanelRadius - border / 2);
}

}  // namespace velmarine::studio

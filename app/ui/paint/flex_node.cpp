/*
 * Lays children out in a line along one axis. measure() adds up their lengths and takes the
 * greatest thickness; paint() walks them in the same order, gives each a rectangle of its own
 * length and moves on by that length. Rows and columns share this code, which swaps the roles of
 * width and height by axis.
 */
#include "app/ui/paint/flex_node.h"

#include <QRectF>

#include <algorithm>

namespace velmarine::ui {

FlexNode::FlexNode(Axis axis, Cross cross, PaintNodes children, Main main)
    : m_axis(axis)
    , m_cross(cross)
    , m_main(main)
    , m_children(std::move(children))
{
}

QSizeF FlexNode::measure() const
{
    double length = 0;
    double thickness = 0;
    for (const auto &child : m_children) {
        const QSizeF s = child->size();
        length += m_axis == Axis::row ? s.width() : s.height();
        thickness = std::max(thickness, m_axis == Axis::row ? s.height() : s.width());
    }
    return m_axis == Axis::row ? QSizeF(length, thickness) : QSizeF(thickness, length);
}

void FlexNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const
{
    const bool isRow = m_axis == Axis::row;
    const double boxLength = isRow ? box.width() : box.height();
    const double boxThickness = isRow ? box.height() : box.width();
    // Centring halves the spare length, so children 70 long in a box of 100 start 15 in. If they
    // are longer than the box the spare counts as 0, and the line starts at the box's edge rather
    // than before it.
    const double ownLength = isRow ? size().width() : size().height();
    double at = (isRow ? box.left() : box.top())
        + (m_main == Main::center ? std::max(0.0, boxLength - ownLength) / 2 : 0.0);
    const double crossStart = isRow ? box.top() : box.left();
    for (const auto &child : m_children) {
        const QSizeF s = child->size();
        const double length = isRow ? s.width() : s.height();
        const double natural = isRow ? s.height() : s.width();
        double thickness = natural;
        double offset = 0;
        // For center and end the offset turns negative when a child is thicker than the box: one
        // of 30 centred in 20 starts 5 before the edge and spills evenly on both sides.
        switch (m_cross) {
        case Cross::start:
            break;
        case Cross::center:
            offset = (boxThickness - natural) / 2;
            break;
        case Cross::end:
            offset = boxThickness - natural;
            break;
        case Cross::stretch:
            thickness = boxThickness;
            break;
        }
        const QRectF place = isRow ? QRectF(at, crossStart + offset, length, thickness)
                                   : QRectF(crossStart + offset, at, thickness, length);
        child->paint(painter, place, behind);
        // Lengths are not shrunk to fit, so in a box that is too short the last children are
        // placed past its end.
        at += length;
    }
}

PaintNodePtr row(FlexNode::Cross cross, PaintNodes children)
{
    return std::make_unique<FlexNode>(FlexNode::Axis::row, cross, std::move(children));
}

PaintNodePtr column(FlexNode::Cross cross, PaintNodes children)
{
    return std::make_unique<FlexNode>(FlexNode::Axis::column, cross, std::move(children));
}

}  // namespace velmarine::ui

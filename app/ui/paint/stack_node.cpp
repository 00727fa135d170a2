/*
 * Takes the largest width and height among its children and paints them in list order, each
 * aligned in the box at its own size.
 */
#include "app/ui/paint/stack_node.h"

#include <QPainter>

namespace velmarine::ui {

StackNode::StackNode(PaintNodes children, Qt::Alignment alignment, bool clip)
    : m_children(std::move(children))
    , m_alignment(alignment)
    , m_clip(clip)
{
}

QSizeF StackNode::measure() const
{
    QSizeF size(0, 0);
    // The axes are taken separately: children of 100 x 20 and 40 x 50 give 100 x 50.
    for (const auto &child : m_children)
        size = size.expandedTo(child->size());
    return size;
}

void StackNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const
{
    if (m_clip) {
        painter.save();
        // Intersecting keeps a clip set by an outer node in force.
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (const auto &child : m_children)
        child->paint(painter, alignedIn(box, child->size(), m_alignment), behind);
    if (m_clip)
        painter.restore();
}

}  // namespace velmarine::ui

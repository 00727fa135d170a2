/*
 * Paints a child under an extra transform about the centre of its box. Only painting is affected:
 * the parent still sees the child's untransformed size, so moved or turned content may reach
 * outside the box.
 */
#include "app/ui/paint/transform_node.h"

#include <QPainter>

namespace velmarine::ui {

TransformNode::TransformNode(PaintNodePtr child, QTransform transform)
    : m_child(std::move(child))
    , m_transform(transform)
{
}

PaintNodePtr TransformNode::shifted(PaintNodePtr child, double dx, double dy)
{
    return std::make_unique<TransformNode>(std::move(child), QTransform::fromTranslate(dx, dy));
}

PaintNodePtr TransformNode::rotated(PaintNodePtr child, double degrees)
{
    return std::make_unique<TransformNode>(std::move(child), QTransform().rotate(degrees));
}

QSizeF TransformNode::measure() const
{
    return m_child->size();
}

void TransformNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const
{
    const QPointF centre = box.center();
    painter.save();
    // Qt applies these factors from left to right: the centre moves to the origin, the transform
    // acts, and the centre moves back. With a 90 degree turn about (50, 50), the point (50, 0)
    // goes to (100, 50). The final true combines this with the painter's transform instead of
    // replacing it.
    painter.setTransform(QTransform::fromTranslate(-centre.x(), -centre.y()) * m_transform
                             * QTransform::fromTranslate(centre.x(), centre.y()),
                         true);
    m_child->paint(painter, box, behind);
    painter.restore();
}

}  // namespace velmarine::ui

/*
 * Gives the medallion painter a place among the paint nodes, as a fixed square drawn through a
 * cached overlay.
 */
#include "app/looks/lower_thirds/designs/gold_seal_medallion_node.h"

#include <QPainter>

namespace velmarine::looks {

GoldSealMedallionNode::GoldSealMedallionNode(GoldSealMedallionPainter painter, double side)
    : m_painter(painter)
    , m_side(side)
{
}

QSizeF GoldSealMedallionNode::measure() const
{
    return {m_side, m_side};
}

void GoldSealMedallionNode::paint(QPainter &painter, const QRectF &box, const ui::PaintBackdrop &) const
{
    m_drawn.paint(painter, box, [this, &box](QPainter &p) {
        // The painter draws from its own origin, so that origin is first moved to the box's
        // corner.
        p.translate(box.topLeft());
        m_painter.paint(p, box.size());
    });
}

}  // namespace velmarine::looks

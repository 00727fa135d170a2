/*
 * Reports a fixed square as the content's size and draws the glyph centred in the box it is given,
 * so a stretched box never enlarges it.
 */
#include "app/ui/paint/icon_node.h"

#include "app/ui/theme/material_icon.h"

namespace velmarine::ui {

IconNode::IconNode(QString name, QColor colour, double size)
    : m_name(std::move(name))
    , m_colour(colour)
    , m_size(size)
{
}

QSizeF IconNode::measure() const
{
    return {m_size, m_size};
}

void IconNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &) const
{
    paintMaterialIcon(painter, alignedIn(box, size(), Qt::AlignCenter), m_name, m_colour);
}

}  // namespace velmarine::ui

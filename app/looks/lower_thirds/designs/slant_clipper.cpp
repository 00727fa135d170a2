/*
 * Traces the outline from the top left: slant 11 on 100 by 30 gives (11, 0), (100, 0), (89, 30),
 * (0, 30).
 */
#include "app/looks/lower_thirds/designs/slant_clipper.h"

namespace velmarine::looks {

QPainterPath SlantClipper::getClip(const QSizeF &size) const
{
    QPainterPath path;
    path.moveTo(m_slant, 0);
    path.lineTo(size.width(), 0);
    path.lineTo(size.width() - m_slant, size.height());
    path.lineTo(0, size.height());
    path.closeSubpath();
    return path;
}

}  // namespace velmarine::looks

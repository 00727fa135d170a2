/*
 * Keeps each node's measured size and supplies the geometry for scaling and placing content.
 */
#include "app/ui/paint/paint_node.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmarine::ui {

QSizeF PaintNode::size() const
{
    // Measured on the first request and then kept for good, so what measure() reads must not
    // change afterwards.
    if (!m_size)
        m_size = measure();
    return *m_size;
}

double deviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    // These are the lengths of the two transformed unit vectors, so a rotation does not change the
    // result; with unequal axes the larger scale wins.
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

double scaleDownToFit(const QSizeF &content, const QSizeF &room)
{
    if (room.width() <= 0 || room.height() <= 0)
        return 0.0;
    double scale = 1.0;
    if (content.width() > room.width())
        scale = room.width() / content.width();
    // Content of 200 x 100 in a room of 100 x 25 gets 0.5 from the width, then 0.25 from the
    // height.
    if (content.height() > room.height())
        scale = std::min(scale, room.height() / content.height());
    return scale;
}

QRectF alignedIn(const QRectF &area, const QSizeF &size, Qt::Alignment alignment)
{
    double x = area.left();
    double y = area.top();
    if (alignment & Qt::AlignHCenter)
        x += (area.width() - size.width()) / 2;
    else if (alignment & Qt::AlignRight)
        x += area.width() - size.width();
    if (alignment & Qt::AlignVCenter)
        y += (area.height() - size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += area.height() - size.height();
    return QRectF(QPointF(x, y), size);
}

}  // namespace velmarine::ui

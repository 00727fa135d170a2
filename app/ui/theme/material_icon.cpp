/*
 * Draws a named icon as text in the icon font, sized to the box's shorter side, and restores the
 * painter's state afterwards.
 */
#include "app/ui/theme/material_icon.h"

#include <QPainter>

#include "app/ui/theme/app_fonts.h"

namespace velmarine::ui {

void paintMaterialIcon(QPainter &painter, const QRectF &box, const QString &name, const QColor &colour)
{
    if (name.isEmpty() || box.isEmpty())
        return;
    painter.save();
    painter.setFont(iconFont(std::min(box.width(), box.height())));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, name);
    painter.restore();
}

}  // namespace velmarine::ui

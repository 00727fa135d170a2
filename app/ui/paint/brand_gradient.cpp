/*
 * Sets four fixed colour stops along the box's diagonal, so the colours span a fill fully only
 * when it covers that same box.
 */
#include "app/ui/paint/brand_gradient.h"

namespace velmarine::ui {

QLinearGradient brandGradient(const QRectF &box)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0.0, QColor(0x72, 0xEF, 0xDD));
    gradient.setColorAt(0.45, QColor(0x81, 0x8C, 0xF8));
    gradient.setColorAt(0.75, QColor(192, 132, 252));
    gradient.setColorAt(1.0, QColor(0xF4, 0x72, 0xB6));
    return gradient;
}

}  // namespace velmarine::ui

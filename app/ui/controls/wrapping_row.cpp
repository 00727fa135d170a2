#include "app/ui/controls/wrapping_row.h"

#include <algorithm>

namespace velmarine::ui {

int layOutWrappingRow(const QList<QWidget *> &widgets, int width, int rowHeight, int spacing, bool apply)
{
    int x = 0;
    int y = 0;
    for (QWidget *widget : widgets) {
        const QSize size = widget->sizeHint();
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + spacing;
        }
        if (apply)
            widget->setGeometry(x, y, std::min(size.width(), std::max(width, 0)), size.height());
        x += size.width() + spacing;
    }
    return y + rowHeight;
}

}  // namespace velmarine::ui

/*
 * Flows widgets into lines of a fixed height. layOut serves both measuring and placing, so the
 * height reported for a width matches the lines actually made.
 */
#include "app/ui/controls/wrapping_row.h"

#include <algorithm>

namespace velmarine::ui {

WrappingRow::WrappingRow(int lineHeight, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_lineHeight(lineHeight)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingRow::addToRow(QWidget *widget)
{
    widget->setParent(this);
    // Adding does not place the widget; that happens on the next relayout() or resize.
    m_items.append(widget);
}

void WrappingRow::relayout()
{
    updateGeometry();
    layOut(width(), true);
}

int WrappingRow::heightForWidth(int width) const
{
    return layOut(width, false);
}

QSize WrappingRow::sizeHint() const
{
    int width = 0;
    for (QWidget *widget : m_items)
        width += widget->sizeHint().width() + m_spacing;
    // The loop counts one spacing too many, taken off here; the limit of 0 covers an empty row.
    return {std::max(0, width - m_spacing), m_lineHeight};
}

void WrappingRow::resizeEvent(QResizeEvent *)
{
    layOut(width(), true);
}

int WrappingRow::layOut(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    for (QWidget *widget : m_items) {
        const QSize size = widget->sizeHint();
        // With x at 0 a widget stays put even if too wide, so no empty line appears. At width 100
        // and spacing 8, widgets of 60 and 50 wrap, as 68 + 50 passes 100.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += m_lineHeight + m_spacing;
        }
        if (apply)
            widget->setGeometry(x, y, std::min(size.width(), std::max(width, 0)), size.height());
        x += size.width() + m_spacing;
    }
    return y + m_lineHeight;
}

}  // namespace velmarine::ui

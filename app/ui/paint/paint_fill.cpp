/*
 * Turns a list of colours and a direction into a brush. No colours give no brush, one gives a
 * plain colour, and more give a linear gradient. The gradient's end points are taken from the box
 * passed in, so a brush suits only the box it was made for.
 */
#include "app/ui/paint/paint_fill.h"

#include <QLinearGradient>

#include <algorithm>

namespace velmarine::ui {

PaintFill::PaintFill(const QColor &colour)
    : m_colours{colour}
{
}

PaintFill PaintFill::gradient(Direction direction, QList<QColor> colours)
{
    PaintFill fill;
    fill.m_direction = direction;
    fill.m_colours = std::move(colours);
    return fill;
}

bool PaintFill::isVisible() const
{
    // One colour that is not fully transparent is enough; an empty list gives false.
    return std::any_of(m_colours.begin(), m_colours.end(), [](const QColor &c) { return c.alpha() > 0; });
}

QBrush PaintFill::brush(const QRectF &box) const
{
    if (m_colours.isEmpty())
        return Qt::NoBrush;
    if (m_colours.size() == 1)
        return m_colours.front();
    QPointF end;
    switch (m_direction) {
    case Direction::horizontal:
        end = box.topRight();
        break;
    case Direction::vertical:
        end = box.bottomLeft();
        break;
    case Direction::topLeftToBottomRight:
        end = box.bottomRight();
        break;
    }
    // Colours beyond the ends keep the end colours (the gradient is clamped).
    QLinearGradient gradient(box.topLeft(), end);
    // At least two colours are left here, so the division below is by 1 or more; three colours
    // land at 0, 0.5 and 1.
    const qsizetype last = m_colours.size() - 1;
    for (qsizetype i = 0; i <= last; ++i)
        gradient.setColorAt(double(i) / double(last), m_colours[i]);
    return gradient;
}

}  // namespace velmarine::ui

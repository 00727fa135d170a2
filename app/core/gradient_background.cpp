/*
 * Paints evenly spaced colours along a box's diagonal; the class only stores its colours and
 * leaves the drawing to the free function.
 */
#include "app/core/gradient_background.h"

#include <QLinearGradient>
#include <QPainter>

namespace velmarine::core {

void paintDiagonalGradient(QPainter &painter, const QRectF &box, const QList<QColor> &colours)
{
    if (colours.isEmpty())
        return;
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    // At least 1, so a single colour never divides by zero; three colours land at 0, 0.5 and 1.
    const qsizetype last = std::max<qsizetype>(1, colours.size() - 1);
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(colours.size() == 1 ? 0.0 : double(i) / double(last), colours[i]);
    painter.fillRect(box, gradient);
}

void GradientBackground::paint(QPainter &painter, const QRectF &box) const
{
    paintDiagonalGradient(painter, box, m_colours);
}

}  // namespace velmarine::core

/*
 * Spreads a list of colours evenly along a box's diagonal, and assembles a default look from
 * functions whose painter asks the gradient function for its colours on each call.
 */
#include "app/core/stage_looks.h"

#include <QLinearGradient>
#include <QPainter>

namespace velmarine::core {

void paintDiagonalGradient(QPainter &painter, const QRectF &box, const QList<QColor> &colours)
{
    if (colours.isEmpty())
        return;
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    // At least 1, so a single colour causes no division by zero. Three colours land at 0, 0.5 and
    // 1.
    const qsizetype last = std::max<qsizetype>(1, colours.size() - 1);
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(colours.size() == 1 ? 0.0 : double(i) / double(last), colours[i]);
    painter.fillRect(box, gradient);
}

StageLooks StageLooks::defaults()
{
    StageLooks looks;
    looks.colorFilter = [](const StudioModel &) { return ColorMatrix(); };
    looks.backgroundGradient = [](const StudioModel &) {
        QList<QColor> colours;
        for (QRgb c : kDefaultBackground)
            colours.append(QColor::fromRgba(c));
        return colours;
    };
    // The gradient function is captured by copy, so the painter does not depend on the local
    // object.
    looks.paintBackground = [gradient = looks.backgroundGradient](QPainter &painter, const QRectF &box,
                                                                  const StudioModel &model) {
        paintDiagonalGradient(painter, box, gradient(model));
    };
    return looks;
}

}  // namespace velmarine::core

#pragma once

#include <QList>

#include "app/core/stage_background.h"

namespace velmarine::core {

// A background that is its gradient alone, top-left to bottom-right.
class GradientBackground final : public StageBackground
{
public:
    explicit GradientBackground(QList<QColor> colours)
        : m_colours(std::move(colours))
    {
    }

    QList<QColor> gradientColors() const override { return m_colours; }
    void paint(QPainter &painter, const QRectF &box) const override;

private:
    QList<QColor> m_colours;
};

// Fills the box with a top-left to bottom-right gradient, stops evenly spaced.
void paintDiagonalGradient(QPainter &painter, const QRectF &box, const QList<QColor> &colours);

}  // namespace velmarine::core

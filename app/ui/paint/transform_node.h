#pragma once

#include <QTransform>

#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

// Paints its child moved or turned about the centre of its box, while the
// child keeps its place in the layout (a plate drawn overlapping its
// neighbour, a square turned into a diamond).
class TransformNode final : public PaintNode
{
public:
    TransformNode(PaintNodePtr child, QTransform transform);

    static PaintNodePtr shifted(PaintNodePtr child, double dx, double dy);
    static PaintNodePtr rotated(PaintNodePtr child, double degrees);

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

protected:
    QSizeF measure() const override;

private:
    PaintNodePtr m_child;
    QTransform m_transform;
};

}  // namespace velmarine::ui

#pragma once

#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

// Children side by side (a row) or one under the other (a column), each at its
// own length along the main axis, so the line is as long as its children
// together. Across, the line is as thick as its thickest child; `stretch` hands
// every child that full thickness (a bar without its own height fills a row as
// tall as its text).
class FlexNode final : public PaintNode
{
public:
    enum class Axis { row, column };
    enum class Cross { start, center, end, stretch };
    // Where the children sit when the line is given more length than they take.
    enum class Main { start, center };

    FlexNode(Axis axis, Cross cross, PaintNodes children, Main main = Main::start);

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

protected:
    QSizeF measure() const override;

private:
    Axis m_axis;
    Cross m_cross;
    Main m_main;
    PaintNodes m_children;
};

// Shorthands for the lines the designs use most.
PaintNodePtr row(FlexNode::Cross cross, PaintNodes children);
PaintNodePtr column(FlexNode::Cross cross, PaintNodes children);

}  // namespace velmarine::ui

#pragma once

#include <Qt>

#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

// Children over one another, the first at the bottom, each at its own size and
// placed by one alignment; the stack is as large as its largest child. It may
// cut what its children paint beyond its own bounds (their shadows).
class StackNode final : public PaintNode
{
public:
    StackNode(PaintNodes children, Qt::Alignment alignment, bool clip = false);

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

protected:
    QSizeF measure() const override;

private:
    PaintNodes m_children;
    Qt::Alignment m_alignment;
    bool m_clip;
};

}  // namespace velmarine::ui

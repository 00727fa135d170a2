#pragma once

#include <QPainterPath>

#include <functional>

#include "app/ui/paint/corner_radii.h"
#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

// Cuts its child to an outline, anti-aliased: rounded corners, or any path made
// for the box's size. With a backdrop sigma it is a frosted backing: what lies
// behind the outline is blurred by that sigma (logical pixels, both axes)
// before the child is painted over it.
class ClipNode final : public PaintNode
{
public:
    using PathForSize = std::function<QPainterPath(const QSizeF &size)>;

    ClipNode(PaintNodePtr child, CornerRadii radii, double backdropSigma = 0);
    ClipNode(PaintNodePtr child, PathForSize path, double backdropSigma = 0);

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

protected:
    QSizeF measure() const override;

private:
    QPainterPath outline(const QRectF &box) const;
    void paintBlurredBackdrop(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const;

    PaintNodePtr m_child;
    CornerRadii m_radii;
    PathForSize m_path;
    double m_backdropSigma;
    // The last blurred backdrop: redone when the picture behind or the place changes.
    mutable QImage m_blurred;
    mutable qint64 m_blurredFrom = 0;
    mutable QRect m_blurredArea;
};

}  // namespace velmarine::ui

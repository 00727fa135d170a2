#pragma once

#include <QPainterPath>
#include <QRectF>

namespace velmarine::ui {

// The four corner radii of a box. Radii too large for the box (a pill's 999)
// are scaled down together until adjacent corners just meet.
struct CornerRadii
{
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    static constexpr CornerRadii all(double r) { return {r, r, r, r}; }
    bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomRight <= 0 && bottomLeft <= 0; }
    // The corners of the inner edge of a border of these side widths.
    CornerRadii shrunk(double left, double top, double right, double bottom) const;
    // The outline of `box` with these corners.
    QPainterPath path(const QRectF &box) const;

    bool operator==(const CornerRadii &) const = default;
};

}  // namespace velmarine::ui

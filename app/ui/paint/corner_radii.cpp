/*
 * Turns four corner radii into a closed outline, and works out the radii for a border's inner
 * edge. path() returns an empty path for an empty box and a plain rectangle when no corner is
 * rounded; otherwise it fits the radii to the box and draws lines and quarter circles clockwise
 * from the top left.
 */
#include "app/ui/paint/corner_radii.h"

#include <algorithm>

namespace velmarine::ui {

CornerRadii CornerRadii::shrunk(double left, double top, double right, double bottom) const
{
    // A corner's inner curve loses the larger of the two border widths meeting there.
    return {std::max(0.0, topLeft - std::max(left, top)), std::max(0.0, topRight - std::max(right, top)),
            std::max(0.0, bottomRight - std::max(right, bottom)), std::max(0.0, bottomLeft - std::max(left, bottom))};
}

QPainterPath CornerRadii::path(const QRectF &box) const
{
    QPainterPath path;
    if (box.isEmpty())
        return path;
    if (isZero()) {
        path.addRect(box);
        return path;
    }
    // Scale all radii by one factor so that no side holds more than its length.
    double scale = 1.0;
    // Each side can only lower the factor, so the tightest one decides: radii of 999 in a 100 by
    // 40 box are scaled by 40 / 1998 to 20 each, which makes both ends half circles.
    const auto fit = [&scale](double length, double a, double b) {
        if (a + b > length && a + b > 0)
            scale = std::min(scale, length / (a + b));
    };
    fit(box.width(), topLeft, topRight);
    fit(box.width(), bottomLeft, bottomRight);
    fit(box.height(), topLeft, bottomLeft);
    fit(box.height(), topRight, bottomRight);
    const double tl = std::max(0.0, topLeft) * scale, tr = std::max(0.0, topRight) * scale;
    const double br = std::max(0.0, bottomRight) * scale, bl = std::max(0.0, bottomLeft) * scale;

    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    // Angles count anticlockwise from three o'clock, so a sweep of -90 from 90 runs clockwise from
    // the top of the corner's circle to its right. A zero radius needs no arc, as the two lines
    // already meet in the corner.
    if (tr > 0)
        path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(box.right(), box.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(box.left() + bl, box.bottom());
    if (bl > 0)
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(box.left(), box.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace velmarine::ui

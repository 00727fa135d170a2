/*
 * Divides a frame into one to four cells by halving it, once for two cells and again for the rows
 * of three or four. The cells come back row by row from the top left, and callers can match them
 * to panels by index.
 */
#include "app/studio/stage/panel_grid.h"

#include <algorithm>

namespace velmarine::studio {

double stageAspect(core::StudioAspectRatio ratio)
{
    switch (ratio) {
    case core::StudioAspectRatio::landscape16x9:
        return 16.0 / 9.0;
    case core::StudioAspectRatio::vertical9x16:
        return 9.0 / 16.0;
    }
    // Reached only by a value outside the two enumerators, which is treated as landscape.
    return 16.0 / 9.0;
}

namespace {

// Splits a box into two equal parts with the gap between them.
std::pair<QRectF, QRectF> split(const QRectF &box, Qt::Orientation along, double gap)
{
    if (along == Qt::Horizontal) {
        // A width of 100 with a gap of 10 gives two parts of 45, the second starting at 55. A gap
        // wider than the box gives zero width, not a negative one.
        const double w = std::max(0.0, (box.width() - gap) / 2);
        return {QRectF(box.left(), box.top(), w, box.height()), QRectF(box.right() - w, box.top(), w, box.height())};
    }
    const double h = std::max(0.0, (box.height() - gap) / 2);
    return {QRectF(box.left(), box.top(), box.width(), h), QRectF(box.left(), box.bottom() - h, box.width(), h)};
}

}  // namespace

QList<QRectF> panelGridCells(const QRectF &frame, int n, core::StudioAspectRatio ratio, double gap)
{
    // The clamp means the list is never empty: n = 0 still yields the whole frame, and n = 7
    // yields four cells.
    switch (std::clamp(n, 1, 4)) {
    case 1:
        return {frame};
    case 2: {
        const auto along = ratio == core::StudioAspectRatio::landscape16x9 ? Qt::Horizontal : Qt::Vertical;
        const auto [a, b] = split(frame, along, gap);
        return {a, b};
    }
    case 3: {
        // Only the top row is split again, so the third cell keeps the frame's full width.
        const auto [top, bottom] = split(frame, Qt::Vertical, gap);
        const auto [a, b] = split(top, Qt::Horizontal, gap);
        return {a, b, bottom};
    }
    default: {
        const auto [top, bottom] = split(frame, Qt::Vertical, gap);
        const auto [a, b] = split(top, Qt::Horizontal, gap);
        const auto [c, d] = split(bottom, Qt::Horizontal, gap);
        return {a, b, c, d};
    }
    }
}

}  // namespace velmarine::studio

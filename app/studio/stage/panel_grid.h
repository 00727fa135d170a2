#pragma once

#include <QList>
#include <QRectF>

#include "app/core/studio_model.h"

namespace velmarine::studio {

// Width over height of the stage for a shape (16/9 or 9/16).
double stageAspect(core::StudioAspectRatio ratio);

// The cells of the stage's panel grid inside the frame, one per visible card
// (n clamped to 1..4), with the gap wherever two cells meet:
//   1: the whole frame; 2: side by side in 16:9, stacked in 9:16;
//   3: two on top, one across the bottom; 4: two rows of two.
QList<QRectF> panelGridCells(const QRectF &frame, int n, core::StudioAspectRatio ratio, double gap);

}  // namespace velmarine::studio

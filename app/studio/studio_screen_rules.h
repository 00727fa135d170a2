#pragma once

#include <QString>

#include <chrono>

#include "app/core/studio_model.h"

namespace velmarine::studio {

// The layout breakpoints: the side design panel from a page width of 980, the
// full code row from a top-bar inner width of 640.
bool isWideStudio(int pageWidth);
bool isWideTopBar(int innerWidth);

// The widest the stage may be (its glass border included) in the wide layout,
// given the body's height: the stage's height comes to about the body's height
// less what the body keeps under it (the teleprompter tile and the status row,
// with their gaps and shadows), never much below 220.
double stageMaxWidth(double bodyHeight, core::StudioAspectRatio ratio);

// "Code: X", then "  (n Live)" while anyone is in the call.
QString roomCodeChipText(const QString &roomCode, int liveCount);

// The recording timer: minutes and seconds, two digits each; hours dropped.
QString formatElapsed(std::chrono::milliseconds elapsed);

// "1 panel", "2 panels", ...
QString panelCountLabel(int n);
// The shape drop-down's label and its items' labels.
QString shapeLabel(core::StudioAspectRatio ratio);
QString shapeItemLabel(core::StudioAspectRatio ratio);

}  // namespace velmarine::studio

#pragma once

#include <QImage>
#include <QSize>

#include <functional>

#include "app/studio/widget_key.h"

namespace velmarine::session {

// Renders the stage that the key marks into an RGBA image whose longer side is
// about longSide pixels; null when there is nothing to capture.
using StageCapture = std::function<QImage(const studio::WidgetKey &key, int longSide)>;

// One video frame of a recording made at frameSize. The recorder takes only
// frames of the size the recording started with, so the stage is rendered to
// fit frameSize whatever its size is now (the window resized, the stage turned
// from 16:9 to 9:16), centred on the stage's frame colour. Always exactly
// frameSize in RGBA byte order, or null when there is nothing to capture.
QImage captureRecordingFrame(const studio::WidgetKey &key, QSize frameSize, const StageCapture &capture);

}  // namespace velmarine::session

#pragma once

#include <QImage>
#include <QSize>

namespace velmarine::core {
class StageFrameSource;
}

namespace velmarine::session {

// One video frame of a recording made at frameSize. The recorder takes only
// frames of the size the recording started with, so the stage is rendered to
// fit frameSize whatever its size is now (the window resized, the stage turned
// from 16:9 to 9:16), centred on the stage's frame colour. Always exactly
// frameSize in RGBA byte order, or null when there is nothing to capture.
QImage captureRecordingFrame(const core::StageFrameSource *frames, QSize frameSize);

}  // namespace velmarine::session

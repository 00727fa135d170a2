#pragma once

#include <QImage>
#include <QSize>

#include "platform/channels/shared_bytes.h"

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

// A frame's pixels as the recorder takes them beside the "frame" call: the
// image's own rows, shared with the recorder's thread instead of copied. The
// image is not written again while the recorder holds it (a capture draws into
// a held image only once nobody else has it).
channels::SharedBytes sharedPixels(QImage frame);

}  // namespace velmarine::session

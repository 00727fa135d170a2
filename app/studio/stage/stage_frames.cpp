/*
 * Serves the stage to recordings by passing each request on to the boundary or to captureStage. It
 * keeps no image itself, so each render draws the stage's present state.
 */
#include "app/studio/stage/stage_frames.h"

#include "app/studio/stage/stage_capture.h"
#include "app/studio/stage/stage_capture_boundary.h"

namespace velmarine::studio {

StageFrames::StageFrames(StageCaptureBoundary *boundary)
    : core::StageFrameSource(boundary)
    , m_boundary(boundary)
{
}

QSize StageFrames::logicalSize() const
{
    return m_boundary->size();
}

QImage StageFrames::render(int longSide) const
{
    return captureStage(m_boundary, longSide);
}

QColor StageFrames::frameColor() const
{
    return m_boundary->frameColor();
}

}  // namespace velmarine::studio

#pragma once

#include "app/core/stage_frame_source.h"

namespace velmarine::studio {

class StageCaptureBoundary;

// The capture boundary as recordings take their frames from it. A child of the
// boundary: it goes with the stage.
class StageFrames final : public core::StageFrameSource
{
    Q_OBJECT

public:
    explicit StageFrames(StageCaptureBoundary *boundary);

    QSize logicalSize() const override;
    QImage render(int longSide) const override;
    QColor frameColor() const override;

private:
    const StageCaptureBoundary *m_boundary;
};

}  // namespace velmarine::studio

#pragma once

#include <QImage>

#include <array>

#include "app/core/video_view_source.h"

namespace velmarine::bench {

// Camera-like 1280x720 frames in the engine renderer's format: a gradient with
// some detail, so scaling does real work. A new frame is a new image written
// just before it is shown, as the renderer converts each one when asked for it.
class BenchCameraSource final : public core::VideoViewSource
{
public:
    explicit BenchCameraSource(int seed);

    QImage currentFrame() const override { return m_shown; }
    bool mirrored() const override { return false; }
    void nextFrame();

private:
    std::array<QImage, 2> m_frames;
    QImage m_shown;
    int m_phase = 0;
};

}  // namespace velmarine::bench

#pragma once

#include <QImage>

#include <memory>

#include "app/core/video_view_source.h"

namespace velmarine::rtc {
class VideoRenderer;
}

namespace velmarine::session {

// An engine video renderer as the stage shows it: its latest frame, mirrored
// for the own camera. The view shares the renderer; the renderer's owner
// disposes it.
class RendererView final : public core::VideoViewSource
{
    Q_OBJECT

public:
    RendererView(std::shared_ptr<rtc::VideoRenderer> renderer, bool mirrored, QObject *parent = nullptr);

    QImage currentFrame() const override;
    bool mirrored() const override { return m_mirrored; }
    const std::shared_ptr<rtc::VideoRenderer> &renderer() const { return m_renderer; }

private:
    std::shared_ptr<rtc::VideoRenderer> m_renderer;
    bool m_mirrored;
};

}  // namespace velmarine::session

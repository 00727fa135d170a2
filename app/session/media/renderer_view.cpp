/*
 * Relays the renderer to the stage: its frameChanged signal is passed on as the view's own, and
 * currentFrame() asks the renderer at each call, so no frame is stored here. The renderer must not
 * be null.
 */
#include "app/session/media/renderer_view.h"

#include "platform/rtc/video_renderer.h"

namespace velmarine::session {

RendererView::RendererView(std::shared_ptr<rtc::VideoRenderer> renderer, bool mirrored, QObject *parent)
    : core::VideoViewSource(parent)
    , m_renderer(std::move(renderer))
    , m_mirrored(mirrored)
{
    connect(m_renderer.get(), &rtc::VideoRenderer::frameChanged, this, &VideoViewSource::frameChanged);
}

QImage RendererView::currentFrame() const
{
    return m_renderer->currentFrame();
}

}  // namespace velmarine::session

/*
 * Forwards enabled and ended state to the shared TrackSource, so the track itself holds just its
 * identity and the stop callback. Stopping, also done by the destructor, ends the source before
 * running that callback. Frame processors are handed to the source as well.
 */
#include "platform/rtc/media_stream_track.h"

#include "platform/rtc/track_source.h"

namespace velmarine::rtc {

MediaStreamTrack::MediaStreamTrack(QString id, QString kind, QString label, bool local,
                                   std::shared_ptr<TrackSource> source, std::function<void()> onStop)
    : m_id(std::move(id))
    , m_kind(std::move(kind))
    , m_label(std::move(label))
    , m_local(local)
    , m_source(std::move(source))
    , m_onStop(std::move(onStop))
{
}

MediaStreamTrack::~MediaStreamTrack()
{
    stop();
}

bool MediaStreamTrack::enabled() const
{
    return m_source->enabled();
}

void MediaStreamTrack::setEnabled(bool enabled)
{
    m_source->setEnabled(enabled);
}

void MediaStreamTrack::stop()
{
    if (m_source->ended())
        return;
    m_source->end();
    // Emptying the member before the call means the callback cannot run twice, and what it
    // captured is freed afterwards.
    if (auto onStop = std::exchange(m_onStop, {}))
        onStop();
}

bool MediaStreamTrack::ended() const
{
    return m_source->ended();
}

bool MediaStreamTrack::addFrameProcessor(std::shared_ptr<VideoFrameProcessor> processor)
{
    if (!m_local || m_source->kind() != TrackSource::Kind::Video || m_source->ended() || !processor)
        return false;
    m_source->addProcessor(std::move(processor));
    // The source may end between the check above and addProcessor, so it is asked again.
    return !m_source->ended();
}

void MediaStreamTrack::removeFrameProcessor(const std::shared_ptr<VideoFrameProcessor> &processor)
{
    m_source->removeProcessor(processor);
}

}  // namespace velmarine::rtc

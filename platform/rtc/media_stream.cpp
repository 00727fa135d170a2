/*
 * Keeps a mutex-guarded list of shared tracks and hands out snapshots of it, so callers iterate
 * without the lock, and a list already taken misses tracks added later. Lookups by id or kind scan
 * that list in the order the tracks were added. Disposal stops the tracks first and only then
 * closes the capture, if there is one.
 */
#include "platform/rtc/media_stream.h"

#include "platform/rtc/capture_pipeline.h"
#include "platform/rtc/media_stream_track.h"

namespace velmarine::rtc {

MediaStream::MediaStream(QString id, std::shared_ptr<CapturePipeline> capture)
    : m_id(std::move(id))
    , m_capture(std::move(capture))
{
}

MediaStream::~MediaStream() = default;

std::vector<std::shared_ptr<MediaStreamTrack>> MediaStream::getTracks() const
{
    std::lock_guard lock(m_mutex);
    return m_tracks;
}

std::vector<std::shared_ptr<MediaStreamTrack>> MediaStream::getAudioTracks() const
{
    return tracksOfKind(QStringLiteral("audio"));
}

std::vector<std::shared_ptr<MediaStreamTrack>> MediaStream::getVideoTracks() const
{
    return tracksOfKind(QStringLiteral("video"));
}

std::shared_ptr<MediaStreamTrack> MediaStream::getTrackById(const QString &id) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &track : m_tracks) {
        if (track->id() == id)
            return track;
    }
    return nullptr;
}

std::vector<std::shared_ptr<MediaStreamTrack>> MediaStream::tracksOfKind(const QString &kind) const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<MediaStreamTrack>> out;
    for (const auto &track : m_tracks) {
        if (track->kind() == kind)
            out.push_back(track);
    }
    return out;
}

void MediaStream::addTrack(std::shared_ptr<MediaStreamTrack> track)
{
    std::lock_guard lock(m_mutex);
    m_tracks.push_back(std::move(track));
}

QCoro::Task<> MediaStream::dispose()
{
    // getTracks() returns a copy and releases m_mutex before the loop, so a stop callback may use
    // this stream's getters; holding the non-recursive lock here would deadlock them.
    for (const auto &track : getTracks())
        track->stop();
    if (m_capture)
        co_await m_capture->close();
}

}  // namespace velmarine::rtc

#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/platform_export.h"

namespace velmarine::rtc {

class CapturePipeline;
class MediaStreamTrack;

// A group of tracks: the local camera and microphone of one getUserMedia
// call, or the remote tracks of one peer connection.
class VELMARINE_PLATFORM_EXPORT MediaStream
{
public:
    // Made by the engine; capture is null for remote streams.
    MediaStream(QString id, std::shared_ptr<CapturePipeline> capture);
    ~MediaStream();
    MediaStream(const MediaStream &) = delete;
    MediaStream &operator=(const MediaStream &) = delete;

    const QString &id() const { return m_id; }
    bool isLocal() const { return m_capture != nullptr; }

    std::vector<std::shared_ptr<MediaStreamTrack>> getTracks() const;
    std::vector<std::shared_ptr<MediaStreamTrack>> getAudioTracks() const;
    std::vector<std::shared_ptr<MediaStreamTrack>> getVideoTracks() const;
    std::shared_ptr<MediaStreamTrack> getTrackById(const QString &id) const;

    // Stops every track and, for a local stream, releases the devices; the
    // capture pipeline is torn down off the UI thread and the task completes
    // when it is gone. Safe to call twice.
    QCoro::Task<> dispose();

    // Engine internals.
    void addTrack(std::shared_ptr<MediaStreamTrack> track);

private:
    std::vector<std::shared_ptr<MediaStreamTrack>> tracksOfKind(const QString &kind) const;

    const QString m_id;
    std::shared_ptr<CapturePipeline> m_capture;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<MediaStreamTrack>> m_tracks;
};

}  // namespace velmarine::rtc

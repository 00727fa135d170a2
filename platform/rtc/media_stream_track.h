#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/platform_export.h"
#include "platform/rtc/video_frame.h"

namespace velmarine::rtc {

class TrackSource;

// An audio or video track, local (from getUserMedia) or remote (from a peer
// connection). A disabled track keeps flowing: black frames or silence.
class VELMARINE_PLATFORM_EXPORT MediaStreamTrack : public std::enable_shared_from_this<MediaStreamTrack>
{
public:
    // onStop runs once, on the first stop(). Made by the engine only.
    MediaStreamTrack(QString id, QString kind, QString label, bool local, std::shared_ptr<TrackSource> source,
                     std::function<void()> onStop);
    ~MediaStreamTrack();
    MediaStreamTrack(const MediaStreamTrack &) = delete;
    MediaStreamTrack &operator=(const MediaStreamTrack &) = delete;

    const QString &id() const { return m_id; }
    const QString &kind() const { return m_kind; }  // "audio" or "video"
    const QString &label() const { return m_label; }
    bool isLocal() const { return m_local; }

    bool enabled() const;
    void setEnabled(bool enabled);

    // Ends the track: no more media, and a local track leaves the registry and
    // releases its device once its stream has no live track left.
    void stop();
    bool ended() const;  // readyState "ended"

    // Native side, local video tracks only. Every frame passes through the
    // processor until it is removed; removal waits for a frame in flight.
    // Adding fails (false) on an audio, remote or ended track.
    bool addFrameProcessor(std::shared_ptr<VideoFrameProcessor> processor);
    void removeFrameProcessor(const std::shared_ptr<VideoFrameProcessor> &processor);

    // Engine internals.
    const std::shared_ptr<TrackSource> &source() const { return m_source; }

private:
    const QString m_id;
    const QString m_kind;
    const QString m_label;
    const bool m_local;
    const std::shared_ptr<TrackSource> m_source;
    std::function<void()> m_onStop;
};

}  // namespace velmarine::rtc

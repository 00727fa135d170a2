#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtc/video_frame.h"

namespace velmarine::rtc {

// The media behind one track: raw buffers (I420 video, or mono F32 48 kHz
// audio) arrive on a streaming thread, pass the frame processors, become black
// frames or silence while the track is disabled, and fan out to the sinks
// (renderers, peer connections, audio taps). The flow never stops for a
// disabled track, so the far end keeps its timing.
class TrackSource
{
public:
    enum class Kind { Audio, Video };
    // Called on the streaming thread with a buffer and its caps, both borrowed.
    using Sink = std::function<void(GstBuffer *buffer, GstCaps *caps)>;
    using SinkId = std::uint64_t;

    explicit TrackSource(Kind kind)
        : m_kind(kind)
    {
    }
    ~TrackSource();
    TrackSource(const TrackSource &) = delete;
    TrackSource &operator=(const TrackSource &) = delete;

    Kind kind() const { return m_kind; }

    // From the streaming thread. Does nothing once ended.
    void deliver(GstSample *sample);

    // Removal waits only for a call of that sink in flight, not for the frame's
    // processors; after it returns the sink is never called.
    SinkId addSink(Sink sink);
    void removeSink(SinkId id);

    void addProcessor(std::shared_ptr<VideoFrameProcessor> processor);
    // Waits for a frame in flight through the processor.
    void removeProcessor(const std::shared_ptr<VideoFrameProcessor> &processor);
    bool hasProcessor(const std::shared_ptr<VideoFrameProcessor> &processor) const;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    // Holds every frame back at the source, as a camera that hangs does: the
    // sinks keep what they got last and nothing new flows. Tests of frozen
    // pictures stall the synthetic camera with it.
    void setStalled(bool stalled) { m_stalled = stalled; }
    bool stalled() const { return m_stalled; }

    // Stops every delivery and drops the sinks and processors.
    void end();
    bool ended() const { return m_ended; }

    std::uint64_t buffersDelivered() const { return m_delivered; }
    // Caps of the last buffer (null before the first); a new reference.
    GstCaps *currentCaps() const;

private:
    // A sink and the lock its calls hold, so removing it waits for its own call
    // only: a slow picture effect must not hold up whoever detaches a viewer.
    struct SinkEntry
    {
        explicit SinkEntry(Sink s)
            : sink(std::move(s))
        {
        }
        std::mutex calling;
        bool removed = false;
        Sink sink;
    };
    using Processors = std::vector<std::shared_ptr<VideoFrameProcessor>>;

    GstBuffer *process(GstBuffer *buffer, GstCaps *caps, const Processors &processors);
    static void retire(SinkEntry &entry);

    const Kind m_kind;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<std::uint64_t> m_delivered{0};

    // Held while a frame passes the processors; removing a processor waits for it.
    std::mutex m_processing;
    // Guards the lists and caps; never held while a sink or processor runs.
    mutable std::mutex m_mutex;
    std::map<SinkId, std::shared_ptr<SinkEntry>> m_sinks;
    SinkId m_nextSinkId = 1;
    Processors m_processors;
    GstCaps *m_caps = nullptr;
};

}  // namespace velmarine::rtc

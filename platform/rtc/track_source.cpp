/*
 * Passes each incoming sample through the processors to the sinks, while other threads may change
 * both lists. deliver() copies the lists under m_mutex, lets process() choose between the input, a
 * blank buffer and an edited copy, then calls each sink under that sink's own lock. Removal takes
 * an entry off its list first and then waits on the lock its calls hold, so nothing removed is
 * still running afterwards. Where both are held, m_processing is taken before m_mutex.
 */
#include "platform/rtc/track_source.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cstring>

namespace velmarine::rtc {

namespace {

// Studio-range black: luma 16, neutral chroma.
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

// Returns a new buffer of the same size, flags and timestamps as `like`, owned by the caller;
// `like` itself is not touched.
GstBuffer *blankBuffer(GstBuffer *like, TrackSource::Kind kind, const GstVideoInfo *info)
{
    const gsize size = gst_buffer_get_size(like);
    GstBuffer *out = gst_buffer_new_allocate(nullptr, size, nullptr);
    gst_buffer_copy_into(out, like, GstBufferCopyFlags(GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS), 0, -1);
    GstMapInfo map;
    if (!gst_buffer_map(out, &map, GST_MAP_WRITE))
        return out;
    if (kind == TrackSource::Kind::Audio || !info) {
        std::memset(map.data, 0, map.size);  // F32 silence is all-zero bytes
    } else {
        // Everything becomes neutral chroma first, then the part before plane 1 becomes black
        // luma. For tightly packed 1280x720 that is the first 921600 of 1382400 bytes.
        std::memset(map.data, kNeutralChroma, map.size);
        const gsize lumaSize = std::min<gsize>(map.size, GST_VIDEO_INFO_PLANE_OFFSET(info, 1));
        std::memset(map.data + GST_VIDEO_INFO_PLANE_OFFSET(info, 0), kBlackLuma, lumaSize);
    }
    gst_buffer_unmap(out, &map);
    return out;
}

}  // namespace

TrackSource::~TrackSource()
{
    if (m_caps)
        gst_caps_unref(m_caps);
}

void TrackSource::deliver(GstSample *sample)
{
    if (m_ended || m_stalled)
        return;
    GstBuffer *input = gst_sample_get_buffer(sample);
    GstCaps *caps = gst_sample_get_caps(sample);
    if (!input || !caps)
        return;
    std::vector<std::shared_ptr<SinkEntry>> sinks;
    GstBuffer *buffer = nullptr;
    {
        std::lock_guard processing(m_processing);
        Processors processors;
        {
            std::lock_guard lock(m_mutex);
            // end() may have run since the unlocked check above; under the lock the answer is
            // final for this frame's lists.
            if (m_ended)
                return;
            if (!m_caps || !gst_caps_is_equal(m_caps, caps))
                gst_caps_replace(&m_caps, caps);
            // The copies keep processors and sinks alive and let them run without m_mutex.
            // Whatever is added from here on starts with the next frame.
            processors = m_processors;
            sinks.reserve(m_sinks.size());
            for (const auto &[id, entry] : m_sinks)
                sinks.push_back(entry);
        }
        buffer = process(input, caps, processors);
    }
    for (const auto &entry : sinks) {
        std::lock_guard calling(entry->calling);
        // A sink retired after the list was copied is skipped here.
        if (!entry->removed)
            entry->sink(buffer, caps);
    }
    gst_buffer_unref(buffer);
    ++m_delivered;
}

// Each path returns a reference that the caller must release, whether to the input or to a new
// buffer. Audio never reaches the processors.
GstBuffer *TrackSource::process(GstBuffer *input, GstCaps *caps, const Processors &processors)
{
    if (m_kind == Kind::Audio)
        return m_enabled ? gst_buffer_ref(input) : blankBuffer(input, m_kind, nullptr);

    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_I420)
        return gst_buffer_ref(input);
    if (!m_enabled)
        return blankBuffer(input, m_kind, &info);
    if (processors.empty())
        return gst_buffer_ref(input);

    // Writing to the capture's buffer would change it for every other holder:
    // the copy is made only when a processor needs it.
    GstBuffer *buffer = gst_buffer_copy_deep(input);
    GstVideoFrame mapped;
    if (!gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READWRITE))
        return buffer;
    VideoFrame frame;
    frame.width = GST_VIDEO_FRAME_WIDTH(&mapped);
    frame.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
    for (int plane = 0; plane < 3; ++plane) {
        frame.planes[plane] = static_cast<std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, plane));
        frame.strides[plane] = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, plane);
    }
    frame.timestampNs = GST_BUFFER_PTS_IS_VALID(buffer) ? std::int64_t(GST_BUFFER_PTS(buffer)) : 0;
    // They run in the order they were added, each on the pixels the one before it left.
    for (const auto &processor : processors)
        processor->onFrame(frame);
    gst_video_frame_unmap(&mapped);
    return buffer;
}

TrackSource::SinkId TrackSource::addSink(Sink sink)
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1 and are not reused. After end() the caller still gets an id, but the sink is
    // not kept, and removing it does nothing.
    const SinkId id = m_nextSinkId++;
    if (!m_ended)
        m_sinks.emplace(id, std::make_shared<SinkEntry>(std::move(sink)));
    return id;
}

void TrackSource::removeSink(SinkId id)
{
    std::shared_ptr<SinkEntry> entry;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sinks.find(id);
        if (it == m_sinks.end())
            return;
        entry = std::move(it->second);
        m_sinks.erase(it);
    }
    retire(*entry);
}

// Taking the lock waits for a call in progress. It is not recursive, so a sink must not remove
// itself, or end the source, from inside its own call.
void TrackSource::retire(SinkEntry &entry)
{
    std::lock_guard calling(entry.calling);
    entry.removed = true;
}

void TrackSource::addProcessor(std::shared_ptr<VideoFrameProcessor> processor)
{
    std::lock_guard lock(m_mutex);
    // Null, duplicates and additions after end() are ignored.
    if (processor && !m_ended && std::find(m_processors.begin(), m_processors.end(), processor) == m_processors.end())
        m_processors.push_back(std::move(processor));
}

void TrackSource::removeProcessor(const std::shared_ptr<VideoFrameProcessor> &processor)
{
    {
        // This lock must be released before m_processing is taken: deliver() nests them the other
        // way round, and holding both here could deadlock.
        std::lock_guard lock(m_mutex);
        std::erase(m_processors, processor);
    }
    // A frame may have taken the processor along before it left the list.
    std::lock_guard processing(m_processing);
}

bool TrackSource::hasProcessor(const std::shared_ptr<VideoFrameProcessor> &processor) const
{
    std::lock_guard lock(m_mutex);
    return std::find(m_processors.begin(), m_processors.end(), processor) != m_processors.end();
}

void TrackSource::end()
{
    std::map<SinkId, std::shared_ptr<SinkEntry>> sinks;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        // Swapped out so that the waiting in retire() happens without m_mutex. Unlike
        // removeProcessor(), this does not wait for a frame still inside the processors.
        sinks.swap(m_sinks);
        m_processors.clear();
    }
    for (auto &[id, entry] : sinks)
        retire(*entry);
}

GstCaps *TrackSource::currentCaps() const
{
    std::lock_guard lock(m_mutex);
    return m_caps ? gst_caps_ref(m_caps) : nullptr;
}

}  // namespace velmarine::rtc

#include "platform/rtc/receive_playout.h"

#include <gst/rtp/gstrtpbuffer.h>

#include <algorithm>

#include "platform/rtc/gst_ptr.h"

namespace velmarine::rtc {

namespace {
constexpr GstClockTimeDiff kOpusFrameUnit = 2500 * GST_USECOND;
// Packets come up to this much before their due time: the path's jitter,
// and a sender's burst as a call starts (what its encoders queued meanwhile).
constexpr GstClockTimeDiff kEarlyTolerance = 250 * GST_MSECOND;
}  // namespace

// One stream's state, touched only on its own streaming thread.
struct ReceivePlayout::Stream
{
    std::weak_ptr<ReceivePlayout> playout;
    Kind kind;
    ElementPtr sink;
    bool started = false;
    // How much later than its due time the sink plays a buffer (its offset
    // and the pipeline's latency), and, for voice, how much the packets were
    // moved by the steps of concealment: together, the stream's delay.
    GstClockTimeDiff sinkDelay = 0;
    GstClockTimeDiff moved = 0;
    GstClockTime lastStep = GST_CLOCK_TIME_NONE;
    // How far the stream's timestamps run ahead of its arrivals beyond what
    // jitter and bursts explain (zero or less): the jitter buffer dates
    // packets from the first one, and when that one came late (as it may
    // after the handshake) the others are dated in the future until its
    // estimate settles, up to a second and more. Played by their dates they
    // would stop the stream that long.
    GstClockTimeDiff ahead = 0;
    GstClockTime lastArrival = GST_CLOCK_TIME_NONE;
};

void ReceivePlayout::add(Kind kind, GstElement *queue, GstElement *sink)
{
    g_object_set(sink, "sync", TRUE, nullptr);
    PadPtr pad(gst_element_get_static_pad(queue, "sink"));
    if (!pad)
        return;
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, onBuffer,
                      new Stream{weak_from_this(), kind, ElementPtr(GST_ELEMENT(gst_object_ref(sink)))},
                      [](gpointer data) { delete static_cast<Stream *>(data); });
}

int ReceivePlayout::delayMs() const
{
    std::lock_guard lock(m_mutex);
    return m_delay.delayMs();
}

void ReceivePlayout::setResendWait(int ms)
{
    std::lock_guard lock(m_mutex);
    m_delay.setResendWait(ms);
}

// An RTP packet as it comes out of the jitter buffer, on its streaming thread.
GstPadProbeReturn ReceivePlayout::onBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *stream = static_cast<Stream *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    if (auto self = stream->playout.lock())
        self->arrived(*stream, pad, info);
    return GST_PAD_PROBE_OK;
}

void ReceivePlayout::arrived(Stream &stream, GstPad *pad, GstPadProbeInfo *info)
{
    GstBaseSink *sink = GST_BASE_SINK(stream.sink.get());
    ClockPtr clock(gst_element_get_clock(GST_ELEMENT(sink)));
    EventPtr segmentEvent(gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0));
    if (!clock || !segmentEvent)
        return;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(segmentEvent.get(), &segment);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime due = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (!GST_CLOCK_TIME_IS_VALID(due))
        return;
    const GstClockTime now = gst_clock_get_time(clock.get()) - gst_element_get_base_time(GST_ELEMENT(sink));
    GstClockTimeDiff delay = 0;
    {
        std::lock_guard lock(m_mutex);
        delay = GstClockTimeDiff(
                    m_delay.observe(std::int64_t(now / GST_MSECOND), (double(now) - double(due)) / GST_MSECOND))
            * GST_MSECOND;
    }
    // Dates further ahead of arrivals play that much sooner; as they come
    // back the stream goes back to its dates, as slowly as the delay glides up.
    const GstClockTimeDiff slack = GstClockTimeDiff(now) - GstClockTimeDiff(due) + kEarlyTolerance;
    if (slack < stream.ahead)
        stream.ahead = slack;
    else if (stream.ahead < 0 && GST_CLOCK_TIME_IS_VALID(stream.lastArrival))
        stream.ahead = std::min(
            {GstClockTimeDiff(0), slack,
             stream.ahead + GstClockTimeDiff(now - stream.lastArrival) / PlayoutDelay::kGlideSlowdown});
    stream.lastArrival = now;
    delay += stream.ahead;
    if (!stream.started) {
        stream.started = true;
        stream.sinkDelay = delay;
    }
    // Voice that came late has left its gap already: it plays late rather
    // than being dropped, and that part of a rise needs no concealment.
    const GstClockTimeDiff own = GstClockTimeDiff(now) - GstClockTimeDiff(due) + PlayoutDelay::kMarginMs * GST_MSECOND;
    if (stream.kind == Kind::Voice && own > stream.sinkDelay + stream.moved)
        stream.sinkDelay = std::min(delay, own) - stream.moved;
    // Opus conceals whole frames of 2.5 ms: a step of another length would
    // leave the rest as a hole.
    const GstClockTimeDiff behind = delay - stream.sinkDelay - stream.moved;
    const GstClockTimeDiff step = std::min<GstClockTimeDiff>(behind, kVoiceStepMs * GST_MSECOND) / kOpusFrameUnit
        * kOpusFrameUnit;
    if (stream.kind == Kind::Picture) {
        stream.sinkDelay = delay;
    } else if (behind < 0) {
        stream.sinkDelay = delay - stream.moved;
    } else if (step > 0
               && (!GST_CLOCK_TIME_IS_VALID(stream.lastStep)
                   || now >= stream.lastStep + kVoiceStepIntervalMs * GST_MSECOND)) {
        // The gap is where this packet was due; the depayloader passes it on
        // to the decoder, which conceals it.
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        guint seqnum = 0;
        if (gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp)) {
            seqnum = gst_rtp_buffer_get_seq(&rtp);
            gst_rtp_buffer_unmap(&rtp);
        }
        gst_pad_send_event(
            pad,
            gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM,
                                 gst_structure_new("GstRTPPacketLost", "seqnum", G_TYPE_UINT,
                                                   guint(guint16(seqnum - 1)), "timestamp", G_TYPE_UINT64,
                                                   guint64(GST_BUFFER_PTS(buffer) + stream.moved), "duration",
                                                   G_TYPE_UINT64, guint64(step), "retry", G_TYPE_UINT, 0u, nullptr)));
        stream.moved += step;
        stream.lastStep = now;
    }
    if (stream.moved > 0) {
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_PTS(buffer) += stream.moved;
        if (GST_BUFFER_DTS_IS_VALID(buffer))
            GST_BUFFER_DTS(buffer) += stream.moved;
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    const GstClockTimeDiff offset = stream.sinkDelay - GstClockTimeDiff(gst_base_sink_get_latency(sink));
    if (gst_base_sink_get_ts_offset(sink) != offset)
        gst_base_sink_set_ts_offset(sink, offset);
}

}  // namespace velmarine::rtc

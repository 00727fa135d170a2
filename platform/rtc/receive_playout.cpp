#include "platform/rtc/receive_playout.h"

#include <gst/audio/audio.h>
#include <gst/rtp/gstrtpbuffer.h>

#include <algorithm>
#include <atomic>

#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/voice_shortening.h"
#include "platform/rtc/voice_timeline.h"

namespace velmarine::rtc {

namespace {
constexpr GstClockTimeDiff kOpusFrameUnit = 2500 * GST_USECOND;
// Packets come up to this much before their due time: the path's jitter,
// and a sender's burst as a call starts (what its encoders queued meanwhile).
constexpr GstClockTimeDiff kEarlyTolerance = 250 * GST_MSECOND;
// The event by which a jitter buffer, and we, tell the depayloader of a gap.
constexpr const char *kPacketLost = "GstRTPPacketLost";

GstClockTime movedBy(GstClockTime time, GstClockTimeDiff by)
{
    return GstClockTime(std::max<GstClockTimeDiff>(0, GstClockTimeDiff(time) + by));
}
}  // namespace

// What a stream's sink side shares with its arrival side: the delay its sink
// plays at, and for voice how much it should still catch up and how much the
// sink side left out so far (every buffer after is dated that much sooner).
struct ReceivePlayout::SinkSide
{
    std::mutex offsetMutex;
    GstClockTimeDiff delay = 0;
    std::atomic<GstClockTimeDiff> pending{0};
    std::atomic<GstClockTimeDiff> shortened{0};

    // The sink adds the pipeline's latency to its offset when it waits for a
    // buffer's time, and the latency changes whenever a jitter buffer's wait
    // does (and once as the sink starts): the offset is set anew each time
    // either changes, on whichever thread changed it.
    void playAt(GstBaseSink *sink, GstClockTimeDiff sinkDelay)
    {
        std::lock_guard lock(offsetMutex);
        delay = sinkDelay;
        apply(sink);
    }
    void latencyChanged(GstBaseSink *sink)
    {
        std::lock_guard lock(offsetMutex);
        apply(sink);
    }

private:
    void apply(GstBaseSink *basesink) const
    {
        const GstClockTimeDiff offset = delay - GstClockTimeDiff(gst_base_sink_get_latency(basesink));
        if (gst_base_sink_get_ts_offset(basesink) != offset)
            gst_base_sink_set_ts_offset(basesink, offset);
    }
};

// One stream's state, touched only on the streaming thread its packets come on.
struct ReceivePlayout::Stream
{
    std::weak_ptr<ReceivePlayout> playout;
    Kind kind;
    ElementPtr sink;
    std::shared_ptr<SinkSide> sinkSide;
    bool started = false;
    // How much later than its due time the sink plays a buffer (its offset
    // and the pipeline's latency), and, for voice, how much the packets were
    // moved by the steps of concealment and to keep their schedule when the
    // timeline was anchored anew: together, the stream's delay.
    GstClockTimeDiff sinkDelay = 0;
    GstClockTimeDiff moved = 0;
    GstClockTime lastStep = GST_CLOCK_TIME_NONE;
    bool sendingOwn = false;  // our own lost-packet event is on its way
    VoiceTimeline timeline{};
    guint16 seqnum = 0;  // of the voice packet passing
    // How far the stream's timestamps run ahead of its arrivals beyond what
    // jitter and bursts explain (zero or less): the jitter buffer dates
    // packets from the first one, and when that one came late (as it may
    // after the handshake) the others are dated in the future until its
    // estimate settles, up to a second and more. Played by their dates they
    // would stop the stream that long.
    GstClockTimeDiff ahead = 0;
    GstClockTimeDiff appliedAhead = 0;
    GstClockTime lastArrival = GST_CLOCK_TIME_NONE;
};

void ReceivePlayout::add(Kind kind, GstElement *queue, GstElement *sink)
{
    g_object_set(sink, "sync", TRUE, nullptr);
    PadPtr pad(gst_element_get_static_pad(queue, "sink"));
    if (!pad)
        return;
    PadPtr sinkPad(gst_element_get_static_pad(sink, "sink"));
    if (!sinkPad)
        return;
    // The sink's probes hold the shared side only: a reference to the sink
    // from its own pad would keep it alive for ever.
    auto sinkSide = std::make_shared<SinkSide>();
    auto *stream = new Stream{weak_from_this(), kind, ElementPtr(GST_ELEMENT(gst_object_ref(sink))), sinkSide};
    const auto freeSinkSide = [](gpointer data) { delete static_cast<std::shared_ptr<SinkSide> *>(data); };
    gst_pad_add_probe(sinkPad.get(), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, onLatency,
                      new std::shared_ptr<SinkSide>(sinkSide), freeSinkSide);
    if (kind == Kind::Voice)
        gst_pad_add_probe(sinkPad.get(), GST_PAD_PROBE_TYPE_BUFFER, onVoiceToPlay,
                          new std::shared_ptr<SinkSide>(sinkSide), freeSinkSide);
    gst_pad_add_probe(pad.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      onArrival, stream, [](gpointer data) { delete static_cast<Stream *>(data); });
}

// The sink passes a new latency upstream once it has taken it.
GstPadProbeReturn ReceivePlayout::onLatency(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_LATENCY)
        (*static_cast<std::shared_ptr<SinkSide> *>(data))->latencyChanged(GST_BASE_SINK(GST_PAD_PARENT(pad)));
    return GST_PAD_PROBE_OK;
}

// Decoded voice on its way into the sink, on the sink's streaming thread:
// while the voice must catch up with a shorter delay, each buffer is played a
// little faster.
GstPadProbeReturn ReceivePlayout::onVoiceToPlay(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    SinkSide &side = **static_cast<std::shared_ptr<SinkSide> *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTimeDiff shortened = side.shortened.load();
    const GstClockTimeDiff pending = side.pending.load();
    if (!buffer || (shortened == 0 && pending <= 0))
        return GST_PAD_PROBE_OK;
    buffer = gst_buffer_make_writable(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    if (GST_BUFFER_PTS_IS_VALID(buffer))
        GST_BUFFER_PTS(buffer) -= std::min<GstClockTime>(GST_BUFFER_PTS(buffer), GstClockTime(shortened));
    if (pending <= 0)
        return GST_PAD_PROBE_OK;
    CapsPtr caps(gst_pad_get_current_caps(pad));
    GstAudioInfo audio;
    if (!caps || !gst_audio_info_from_caps(&audio, caps.get()) || GST_AUDIO_INFO_FORMAT(&audio) != GST_AUDIO_FORMAT_F32
        || GST_AUDIO_INFO_CHANNELS(&audio) != 1)
        return GST_PAD_PROBE_OK;
    const int rate = GST_AUDIO_INFO_RATE(&audio);
    const auto most = int(gst_util_uint64_scale_int(
        guint64(std::min<GstClockTimeDiff>(pending, kVoiceShortenMs * GST_MSECOND)), rate, GST_SECOND));
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE))
        return GST_PAD_PROBE_OK;
    const auto count = int(map.size / sizeof(float));
    const int left = VoiceShortening::shorten(reinterpret_cast<float *>(map.data), count, most);
    gst_buffer_unmap(buffer, &map);
    if (left > 0) {
        gst_buffer_resize(buffer, 0, gssize(std::size_t(count - left) * sizeof(float)));
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(guint64(count - left), GST_SECOND, rate);
        const auto leftOut = GstClockTimeDiff(gst_util_uint64_scale_int(guint64(left), GST_SECOND, rate));
        side.pending -= leftOut;
        side.shortened += leftOut;
    }
    return GST_PAD_PROBE_OK;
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

// An RTP packet, or the news of a lost one, as it comes out of the jitter
// buffer, on its streaming thread.
GstPadProbeReturn ReceivePlayout::onArrival(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *stream = static_cast<Stream *>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM)
        return lostPacket(*stream, info);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    if (auto self = stream->playout.lock())
        self->arrived(*stream, pad, info);
    return GST_PAD_PROBE_OK;
}

// The jitter buffer's news of a lost voice packet is dated where it expected
// the packet, apart from the packets' own dates: the voice's timeline
// conceals the gap itself, where the packet before it ended.
GstPadProbeReturn ReceivePlayout::lostPacket(const Stream &stream, GstPadProbeInfo *info)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (stream.kind == Kind::Voice && !stream.sendingOwn && GST_EVENT_TYPE(event) == GST_EVENT_CUSTOM_DOWNSTREAM
        && gst_event_has_name(event, kPacketLost))
        return GST_PAD_PROBE_DROP;
    return GST_PAD_PROBE_OK;
}

// Dates a voice packet on its RTP timeline (the probe's buffer is replaced
// by a writable one when its date changes), and has what is missing before
// it concealed there.
VoiceTimeline::Placed ReceivePlayout::placeVoice(Stream &stream, GstPad *pad, GstPadProbeInfo *info)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp))
        return {};
    stream.seqnum = gst_rtp_buffer_get_seq(&rtp);
    const guint32 rtpTime = gst_rtp_buffer_get_timestamp(&rtp);
    gst_rtp_buffer_unmap(&rtp);
    const VoiceTimeline::Placed placed = stream.timeline.place(stream.seqnum, rtpTime, GST_BUFFER_PTS(buffer));
    if (GST_CLOCK_TIME_IS_VALID(placed.gapPts))
        sendLost(stream, pad, placed.gapSeqnum, movedBy(placed.gapPts, stream.moved), placed.gapDuration);
    if (placed.pts != GST_BUFFER_PTS(buffer)) {
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_PTS(buffer) = placed.pts;
        if (GST_BUFFER_DTS_IS_VALID(buffer))
            GST_BUFFER_DTS(buffer) = placed.pts;
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    return placed;
}

// A gap the depayloader passes on to the decoder, which conceals it.
void ReceivePlayout::sendLost(Stream &stream, GstPad *pad, guint16 seqnum, GstClockTime pts, GstClockTime duration)
{
    stream.sendingOwn = true;
    gst_pad_send_event(
        pad,
        gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM,
                             gst_structure_new(kPacketLost, "seqnum", G_TYPE_UINT, guint(seqnum), "timestamp",
                                               G_TYPE_UINT64, guint64(pts), "duration", G_TYPE_UINT64,
                                               guint64(duration), "retry", G_TYPE_UINT, 0u, nullptr)));
    stream.sendingOwn = false;
}

void ReceivePlayout::arrived(Stream &stream, GstPad *pad, GstPadProbeInfo *info)
{
    GstElement *sink = stream.sink.get();
    ClockPtr clock(gst_element_get_clock(sink));
    EventPtr segmentEvent(gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0));
    if (!clock || !segmentEvent)
        return;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(segmentEvent.get(), &segment);
    const VoiceTimeline::Placed placed = stream.kind == Kind::Voice ? placeVoice(stream, pad, info)
                                                                    : VoiceTimeline::Placed{};
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime due = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (!GST_CLOCK_TIME_IS_VALID(due))
        return;
    const GstClockTime now = gst_clock_get_time(clock.get()) - gst_element_get_base_time(sink);
    GstClockTimeDiff delay = 0;
    {
        std::lock_guard lock(m_mutex);
        delay = GstClockTimeDiff(
                    m_delay.observe(std::int64_t(now / GST_MSECOND), (double(now) - double(due)) / GST_MSECOND))
            * GST_MSECOND;
    }
    // Dates further ahead of arrivals play that much sooner; as they come
    // back the stream goes back to its dates, as slowly as the delay glides up.
    // Dates anchored anew say nothing of how far the old ones ran ahead.
    const GstClockTimeDiff slack = GstClockTimeDiff(now) - GstClockTimeDiff(due) + kEarlyTolerance;
    if (placed.anchoredAnew)
        stream.ahead = std::min<GstClockTimeDiff>(0, slack);
    else if (slack < stream.ahead)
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
        stream.appliedAhead = stream.ahead;
    }
    // Dates found further ahead play sooner at once, where a fall of the
    // shared delay is caught up by playing faster (voice dated anew keeps
    // its schedule, below).
    if (stream.kind == Kind::Voice && !placed.anchoredAnew && stream.ahead < stream.appliedAhead)
        stream.sinkDelay += stream.ahead - stream.appliedAhead;
    stream.appliedAhead = stream.ahead;
    // The stream's delay: the sink's, what concealment moved its packets
    // later, and, for voice, what playing faster brought it sooner.
    const GstClockTimeDiff sooner = stream.kind == Kind::Voice ? stream.sinkSide->shortened.load() : 0;
    const auto streamDelay = [&] { return stream.sinkDelay + stream.moved - sooner; };
    // Voice that came late has left its gap already: it plays late rather
    // than being dropped, and that part of a rise needs no concealment.
    const GstClockTimeDiff own = GstClockTimeDiff(now) - GstClockTimeDiff(due) + PlayoutDelay::kMarginMs * GST_MSECOND;
    // Voice dated anew plays on from where the packet before it ended, as the
    // old dates had it, and catches up from there: the sink's offset set for
    // the new dates at once would hold the packets still waiting by the jump
    // and make the new ones too late to play. Never too late for the sink,
    // nor further than the ceiling after its date.
    if (placed.anchoredAnew) {
        const GstClockTimeDiff kept = std::clamp(
            streamDelay() + placed.jump, own, std::max(own, GstClockTimeDiff(PlayoutDelay::kCeilingMs) * GST_MSECOND));
        stream.moved = kept - stream.sinkDelay + sooner;
    }
    if (stream.kind == Kind::Voice && own > streamDelay())
        stream.sinkDelay = std::min(delay, own) - stream.moved + sooner;
    // Opus conceals whole frames of 2.5 ms: a step of another length would
    // leave the rest as a hole.
    const GstClockTimeDiff behind = delay - streamDelay();
    const GstClockTimeDiff step = std::min<GstClockTimeDiff>(behind, kVoiceStepMs * GST_MSECOND) / kOpusFrameUnit
        * kOpusFrameUnit;
    if (stream.kind == Kind::Voice && behind >= 0)
        stream.sinkSide->pending = 0;
    if (stream.kind == Kind::Picture) {
        stream.sinkDelay = delay;
    } else if (behind < 0) {
        stream.sinkSide->pending = -behind;
    } else if (step > 0
               && (!GST_CLOCK_TIME_IS_VALID(stream.lastStep)
                   || now >= stream.lastStep + kVoiceStepIntervalMs * GST_MSECOND)) {
        // The gap is where this packet was due.
        sendLost(stream, pad, guint16(stream.seqnum - 1), movedBy(GST_BUFFER_PTS(buffer), stream.moved),
                 GstClockTime(step));
        stream.moved += step;
        stream.lastStep = now;
    }
    if (stream.moved != 0) {
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_PTS(buffer) = movedBy(GST_BUFFER_PTS(buffer), stream.moved);
        if (GST_BUFFER_DTS_IS_VALID(buffer))
            GST_BUFFER_DTS(buffer) = movedBy(GST_BUFFER_DTS(buffer), stream.moved);
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    stream.sinkSide->playAt(GST_BASE_SINK(sink), stream.sinkDelay);
}

}  // namespace velmarine::rtc

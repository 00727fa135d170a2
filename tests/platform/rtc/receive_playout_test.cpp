// Received pictures and voice played at one delay, on real pipelines: Opus
// packets of a tone come in live through the queue, depayloader and decoder
// a received stream has, and some come late as they do after a retransmission.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/base/gstbasesink.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/receive_playout.h"

namespace velmarine::rtc {
namespace {

constexpr int kPackets = 200;  // 4 s of 20 ms packets
constexpr GstClockTime kPacket = 20 * GST_MSECOND;

std::vector<BufferPtr> encodedTone(int count)
{
    const std::string description = "audiotestsrc num-buffers=" + std::to_string(count)
        + " samplesperbuffer=960 freq=880 ! audio/x-raw,rate=48000,channels=1 "
          "! opusenc frame-size=20 ! rtpopuspay pt=111 ! appsink name=out sync=false";
    ElementPtr pipeline(gst_parse_launch(description.c_str(), nullptr));
    ElementPtr out(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    std::vector<BufferPtr> packets;
    while (GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(out.get()))) {
        packets.emplace_back(gst_buffer_copy(gst_sample_get_buffer(sample)));
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return packets;
}

// One received stream as the engine builds it, fed from an appsrc `name`.
std::string receivedStream(const std::string &name)
{
    return "appsrc name=" + name
        + " is-live=true format=time caps=\"application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,"
          "payload=111\" ! queue name="
        + name
        + "_queue ! rtpopusdepay ! opusdec plc=true ! audioconvert ! audio/x-raw,format=F32LE,channels=1,rate=48000 "
          "! appsink name="
        + name + "_sink async=false max-lateness=10000000 ";
}

struct Received
{
    GstClockTime start = GST_CLOCK_TIME_NONE;
    GstClockTime end = 0;
    GstClockTime played = 0;
    GstClockTime longestHole = 0;
};

Received drain(GstElement *sink)
{
    Received r;
    while (GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        if (GST_CLOCK_TIME_IS_VALID(r.start) && pts > r.end)
            r.longestHole = std::max(r.longestHole, pts - r.end);
        if (!GST_CLOCK_TIME_IS_VALID(r.start))
            r.start = pts;
        r.end = pts + GST_BUFFER_DURATION(buffer);
        r.played += GST_BUFFER_DURATION(buffer);
        gst_sample_unref(sample);
    }
    return r;
}

// A picture and a voice stream sharing one playout, fed packet by packet at
// their due times on the pipeline's clock.
class ReceivePlayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gst_init(nullptr, nullptr);
        m_packets = encodedTone(kPackets);
        ASSERT_GE(m_packets.size(), std::size_t(kPackets));
        const std::string description = receivedStream("picture") + receivedStream("voice");
        m_pipeline.reset(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(description.c_str(), nullptr))));
        ASSERT_TRUE(m_pipeline);
        m_playout->add(ReceivePlayout::Kind::Picture, element("picture_queue").get(), element("picture_sink").get());
        m_playout->add(ReceivePlayout::Kind::Voice, element("voice_queue").get(), element("voice_sink").get());
        ASSERT_NE(gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
        gst_element_get_state(m_pipeline.get(), nullptr, nullptr, GST_CLOCK_TIME_NONE);
        m_clock.reset(gst_element_get_clock(m_pipeline.get()));
        m_base = gst_element_get_base_time(m_pipeline.get());
        m_first = gst_clock_get_time(m_clock.get()) - m_base + 50 * GST_MSECOND;
    }
    void TearDown() override
    {
        if (m_pipeline)
            gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    }

    ElementPtr element(const char *name) const
    {
        return ElementPtr(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), name));
    }
    GstClockTime due(int packet) const { return m_first + GstClockTime(packet) * kPacket; }
    void waitUntilDue(int packet) const
    {
        GstClockID wait = gst_clock_new_single_shot_id(m_clock.get(), m_base + due(packet));
        gst_clock_id_wait(wait, nullptr);
        gst_clock_id_unref(wait);
    }
    // rtpShift moves the packet's RTP timestamp, in 48 kHz samples.
    void push(const char *stream, int packet, GstClockTime pts, guint32 rtpShift = 0) const
    {
        GstBuffer *buffer = gst_buffer_copy(m_packets[std::size_t(packet)].get());
        if (rtpShift != 0) {
            GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
            ASSERT_TRUE(gst_rtp_buffer_map(buffer, GST_MAP_READWRITE, &rtp));
            gst_rtp_buffer_set_timestamp(&rtp, gst_rtp_buffer_get_timestamp(&rtp) + rtpShift);
            gst_rtp_buffer_unmap(&rtp);
        }
        GST_BUFFER_PTS(buffer) = pts;
        GST_BUFFER_DTS(buffer) = pts;
        gst_app_src_push_buffer(GST_APP_SRC(element(stream).get()), buffer);
    }
    void endStreams() const
    {
        gst_app_src_end_of_stream(GST_APP_SRC(element("picture").get()));
        gst_app_src_end_of_stream(GST_APP_SRC(element("voice").get()));
    }
    // How long after its date the sink plays a buffer.
    GstClockTimeDiff sinkDelayMs(const char *name) const
    {
        ElementPtr sink = element(name);
        return (gst_base_sink_get_ts_offset(GST_BASE_SINK(sink.get()))
                + GstClockTimeDiff(gst_base_sink_get_latency(GST_BASE_SINK(sink.get()))))
            / GST_MSECOND;
    }

    std::vector<BufferPtr> m_packets;
    ElementPtr m_pipeline;
    std::shared_ptr<ReceivePlayout> m_playout = std::make_shared<ReceivePlayout>();
    ClockPtr m_clock;
    GstClockTime m_base = 0;
    GstClockTime m_first = 0;
};

TEST_F(ReceivePlayoutTest, VoiceFollowsThePictureDelayWithoutAHole)
{
    // Picture packets from 50 wait behind a hole for a retransmission and
    // come together with packet 65, the first one 300 ms late; the voice
    // comes on time throughout.
    constexpr int kHeldFrom = 50;
    constexpr int kReleasedWith = 65;
    const GstClockTime late = 300 * GST_MSECOND;
    int delayBeforeMs = 0;
    for (int i = 0; i < kPackets; ++i) {
        waitUntilDue(i);
        if (i == kHeldFrom)
            delayBeforeMs = m_playout->delayMs();
        push("voice", i, due(i));
        if (i < kHeldFrom || i > kReleasedWith)
            push("picture", i, due(i));
        else if (i == kReleasedWith)
            for (int held = kHeldFrom; held <= kReleasedWith; ++held)
                push("picture", held, due(held));
    }
    endStreams();
    const Received voice = drain(element("voice_sink").get());
    drain(element("picture_sink").get());

    // The delay rose to cover the late packets, from a short one.
    const int delayMs = m_playout->delayMs();
    EXPECT_LT(delayBeforeMs, 100);
    EXPECT_GE(delayMs, int(late / GST_MSECOND));
    // The picture's sink plays at the delay.
    EXPECT_EQ(sinkDelayMs("picture_sink"), delayMs);
    // The voice followed by concealment: longer than what was sent by what
    // it was moved, with no hole in its timestamps, and in step with the
    // picture up to one step.
    const double movedMs = double(voice.played) / GST_MSECOND - kPackets * 20.0;
    EXPECT_LE(voice.longestHole, GST_MSECOND) << voice.longestHole;
    EXPECT_NEAR(double(sinkDelayMs("voice_sink")) + movedMs, delayMs, ReceivePlayout::kVoiceStepMs + 10) << movedMs;
    EXPECT_GE(movedMs, delayMs - delayBeforeMs - ReceivePlayout::kVoiceStepMs - 10);
}

TEST_F(ReceivePlayoutTest, VoiceLostAfterARiseIsConcealedWhereItWasDue)
{
    // The picture comes 300 ms late once and the voice follows; then a voice
    // packet is lost, and its jitter buffer says so by an event dated where
    // the packet was due, as the packets before it were, before any move.
    constexpr int kLost = 170;
    for (int i = 0; i < kPackets; ++i) {
        waitUntilDue(i);
        if (i != kLost)
            push("voice", i, due(i));
        else
            gst_element_send_event(
                element("voice").get(),
                gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM,
                                     gst_structure_new("GstRTPPacketLost", "seqnum", G_TYPE_UINT, guint(i), "timestamp",
                                                       G_TYPE_UINT64, guint64(due(i)), "duration", G_TYPE_UINT64,
                                                       guint64(kPacket), nullptr)));
        if (i < 50 || i > 65)
            push("picture", i, due(i));
        else if (i == 65)
            for (int held = 50; held <= 65; ++held)
                push("picture", held, due(held));
    }
    endStreams();
    const Received voice = drain(element("voice_sink").get());
    // Concealed in its place: no hole where it was, nor one it left behind.
    EXPECT_LE(voice.longestHole, GST_MSECOND) << voice.longestHole;
    EXPECT_GE(voice.played, kPackets * kPacket);
}

TEST_F(ReceivePlayoutTest, VoiceCatchesUpWithAFallingDelayByPlayingFaster)
{
    // Picture packets 10 to 25 come 300 ms late; then everything comes on
    // time until the delay has fallen for a few steps after its window.
    constexpr int kSent = (PlayoutDelay::kWindowMs + 4000) / 20;
    m_packets = encodedTone(kSent);
    ASSERT_GE(m_packets.size(), std::size_t(kSent));
    int highestMs = 0;
    for (int i = 0; i < kSent; ++i) {
        waitUntilDue(i);
        push("voice", i, due(i));
        if (i < 10 || i > 25)
            push("picture", i, due(i));
        else if (i == 25)
            for (int held = 10; held <= 25; ++held)
                push("picture", held, due(held));
        highestMs = std::max(highestMs, m_playout->delayMs());
    }
    const int delayMs = m_playout->delayMs();
    const GstClockTimeDiff voiceSinkMs = sinkDelayMs("voice_sink");
    endStreams();
    const Received voice = drain(element("voice_sink").get());

    EXPECT_LE(delayMs, highestMs - 3 * PlayoutDelay::kStepDownMs);
    // The voice went up by concealment and back down by playing faster,
    // without a hole, and is in step with the picture again.
    const double movedMs = double(voice.played) / GST_MSECOND - kSent * 20.0;
    EXPECT_LE(voice.longestHole, GST_MSECOND) << voice.longestHole;
    EXPECT_NEAR(double(voiceSinkMs) + movedMs, delayMs, 2 * ReceivePlayout::kVoiceStepMs) << movedMs;
}

TEST_F(ReceivePlayoutTest, DatesAheadOfArrivalsDoNotHoldTheStream)
{
    // From packet 20 the picture's dates run a second ahead of its arrivals,
    // as a jitter buffer's do when its first packet came late.
    constexpr int kSent = 60;
    const GstClockTime ahead = GST_SECOND;
    for (int i = 0; i < kSent; ++i) {
        waitUntilDue(i);
        push("voice", i, due(i));
        push("picture", i, i < 20 ? due(i) : due(i) + ahead);
    }
    // Played by its dates, the picture would wait a second more than the
    // voice; it waits no more than a sender's burst would.
    EXPECT_LE(sinkDelayMs("picture_sink"), m_playout->delayMs() - 700);
    // The voice, on time, keeps to the shared delay (up to a step it follows by).
    EXPECT_GE(sinkDelayMs("voice_sink"), m_playout->delayMs() - ReceivePlayout::kVoiceStepMs);
    endStreams();
    const Received picture = drain(element("picture_sink").get());
    EXPECT_EQ(picture.played, kSent * kPacket);
}

// A sender's first two packets went out long before the rest (its queue
// kept them while the call connected): from packet 2 the RTP timestamps are
// 800 ms on, though the packets come right after.
class StaleStartTest : public ReceivePlayoutTest
{
protected:
    static constexpr int kSent = 150;
    static constexpr GstClockTimeDiff kStale = 800 * GST_MSECOND;

    // The jitter buffer dates each packet `ahead(i)` after its arrival.
    template<typename Ahead>
    Received feed(Ahead ahead)
    {
        const guint32 rtpShift = guint32(gst_util_uint64_scale_int(kStale, 48000, GST_SECOND));
        for (int i = 0; i < kSent; ++i) {
            waitUntilDue(i);
            push("voice", i, due(i) + GstClockTime(ahead(i)), i < 2 ? 0 : rtpShift);
            push("picture", i, due(i));
        }
        endStreams();
        return drain(element("voice_sink").get());
    }
};

TEST_F(StaleStartTest, VoiceDatedAnewAsTheJitterBufferSettlesIsNotDropped)
{
    // The jitter buffer dates them on their timestamps, in the future, and
    // brings its dates back to their arrivals over a second and a half; the
    // voice's timeline follows it in one step once the two part by more than
    // it takes up.
    const Received voice = feed([](int i) {
        return i < 2 ? 0 : std::max<GstClockTimeDiff>(0, kStale - GstClockTimeDiff(i - 2) * 11 * GST_MSECOND);
    });
    // Every packet played: none came too late for the sink.
    EXPECT_GE(voice.played, kSent * kPacket);
}

TEST_F(StaleStartTest, VoiceDatedAnewOnArrivalPlaysOnWithoutAHole)
{
    // The jitter buffer dates them as they come: the timeline follows it at
    // packet 2, and the voice plays on from packet 1.
    const Received voice = feed([](int) { return GstClockTimeDiff(0); });
    EXPECT_GE(voice.played, kSent * kPacket);
    EXPECT_LE(voice.longestHole, GST_MSECOND) << voice.longestHole;
}

TEST_F(ReceivePlayoutTest, LatencyGivenOutAsTheVoiceStartsDoesNotDelayIt)
{
    // The pipeline gives out a new latency after the first voice buffer came
    // and before it plays, as it does when a jitter buffer reports its wait.
    PadPtr pad(gst_element_get_static_pad(element("voice_sink").get(), "sink"));
    gst_pad_add_probe(
        pad.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer data) {
            auto *pipeline = static_cast<GstElement *>(data);
            ElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline), "voice"));
            g_object_set(source.get(), "min-latency", gint64(200 * GST_MSECOND), nullptr);
            gst_bin_recalculate_latency(GST_BIN(pipeline));
            return GST_PAD_PROBE_REMOVE;
        },
        m_pipeline.get(), nullptr);
    constexpr int kSent = 50;
    for (int i = 0; i < kSent; ++i) {
        waitUntilDue(i);
        push("voice", i, due(i));
        push("picture", i, due(i));
    }
    EXPECT_GE(gst_base_sink_get_latency(GST_BASE_SINK(element("voice_sink").get())), 200 * GST_MSECOND);
    endStreams();
    // Played 200 ms late, the first buffer would have made the ones after it
    // too late to play.
    const Received voice = drain(element("voice_sink").get());
    EXPECT_EQ(voice.played, kSent * kPacket);
    EXPECT_LE(voice.longestHole, GST_MSECOND) << voice.longestHole;
    // In step with the picture, up to a step the voice follows by.
    EXPECT_NEAR(sinkDelayMs("voice_sink"), m_playout->delayMs(), ReceivePlayout::kVoiceStepMs);
}

}  // namespace
}  // namespace velmarine::rtc

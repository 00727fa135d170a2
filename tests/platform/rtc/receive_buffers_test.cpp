// What the jitter buffers of received streams are told, on a real
// rtpjitterbuffer driven through a harness.
#include <gst/check/gstharness.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/rtc/receive_buffers.h"

namespace velmarine::rtc {
namespace {

constexpr int kVideoPayload = 96;
constexpr int kAudioPayload = 111;

GstBuffer *rtpPacket(int payload, guint16 seqnum)
{
    GstBuffer *buffer = gst_rtp_buffer_new_allocate(100, 0, 0);
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    gst_rtp_buffer_map(buffer, GST_MAP_WRITE, &rtp);
    gst_rtp_buffer_set_payload_type(&rtp, guint8(payload));
    gst_rtp_buffer_set_seq(&rtp, seqnum);
    gst_rtp_buffer_set_ssrc(&rtp, 0x1234);
    gst_rtp_buffer_unmap(&rtp);
    GST_BUFFER_PTS(buffer) = 0;
    GST_BUFFER_DTS(buffer) = 0;
    return buffer;
}

struct Harness
{
    std::unique_ptr<GstHarness, decltype(&gst_harness_teardown)> h{nullptr, gst_harness_teardown};

    Harness(ReceiveBuffers &buffers, int payload)
    {
        gst_init(nullptr, nullptr);
        h.reset(gst_harness_new("rtpjitterbuffer"));
        const std::string caps = "application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,payload="
            + std::to_string(payload);
        gst_harness_set_src_caps_str(h.get(), caps.c_str());
        buffers.add(h->element);
        gst_harness_push(h.get(), rtpPacket(payload, 1));
    }

    guint latencyMs() const
    {
        guint latency = 0;
        g_object_get(h->element, "latency", &latency, nullptr);
        return latency;
    }

    // A retransmission request sent up through the jitter buffer, as the
    // RTP session gets it: its avg-rtt, or -1 when the request did not come through.
    int requestedRoundTrip(guint averageMs)
    {
        gst_harness_push_upstream_event(
            h.get(),
            gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM,
                                 gst_structure_new("GstRTPRetransmissionRequest", "seqnum", G_TYPE_UINT, 5u, "ssrc",
                                                   G_TYPE_UINT, 0x1234u, "deadline", G_TYPE_UINT, 400u, "avg-rtt",
                                                   G_TYPE_UINT, averageMs, nullptr)));
        for (GstEvent *event; (event = gst_harness_try_pull_upstream_event(h.get()));) {
            guint roundTrip = 0;
            const bool request = gst_event_has_name(event, "GstRTPRetransmissionRequest")
                && gst_structure_get_uint(gst_event_get_structure(event), "avg-rtt", &roundTrip);
            gst_event_unref(event);
            if (request)
                return int(roundTrip);
        }
        return -1;
    }
};

TEST(ReceiveBuffers, RetransmittedStreamsWaitARoundTripOthersOnlyForReordering)
{
    auto buffers = std::make_shared<ReceiveBuffers>(400);
    buffers->setRetransmittedPayloads({kVideoPayload});
    Harness video(*buffers, kVideoPayload);
    Harness audio(*buffers, kAudioPayload);
    EXPECT_EQ(video.latencyMs(), 400u);
    EXPECT_EQ(audio.latencyMs(), guint(ReceiveBuffers::kReorderWaitMs));
    buffers->setRetransmissionWait(300);
    EXPECT_EQ(video.latencyMs(), 300u);
    EXPECT_EQ(audio.latencyMs(), guint(ReceiveBuffers::kReorderWaitMs));
}

// The session sends a request only if its answer can come within the wait,
// judged by the round trip the request names: the jitter buffer's average of
// how long resent packets took, inflated by the time requests waited to go
// out. The path's measured round trip replaces it when shorter.
TEST(ReceiveBuffers, RequestsNameThePathsRoundTripWhenTheBuffersAverageIsLonger)
{
    struct Case
    {
        const char *what;
        int pathRoundTripMs;  // -1: not measured yet
        guint bufferAverageMs;
        int expectMs;
    };
    const Case cases[] = {
        {"an average longer than the path's round trip", 220, 450, 220},
        {"an average shorter than the path's round trip stays", 220, 180, 180},
        {"no round trip measured yet: the buffer's own", -1, 450, 450},
        {"no average yet (0): nothing to replace", 220, 0, 0},
    };
    for (const Case &c : cases) {
        auto buffers = std::make_shared<ReceiveBuffers>(400);
        buffers->setRetransmittedPayloads({kVideoPayload});
        if (c.pathRoundTripMs >= 0)
            buffers->setRoundTrip(c.pathRoundTripMs);
        Harness video(*buffers, kVideoPayload);
        EXPECT_EQ(video.requestedRoundTrip(c.bufferAverageMs), c.expectMs) << c.what;
    }
}

}  // namespace
}  // namespace velmarine::rtc

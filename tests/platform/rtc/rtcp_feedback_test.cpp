// What the rate controller reads off the RTCP of a call: round trips from the
// far end's report blocks, and how late its sender reports come.
#include <gst/rtp/gstrtcpbuffer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/rtc/rtcp_feedback.h"

namespace velmarine::rtc {
namespace {

using Clock = RtcpFeedback::Clock;
using std::chrono::milliseconds;

constexpr guint32 kOurSsrc = 1111;
constexpr guint32 kTheirSsrc = 2222;

// An NTP timestamp of `ms` milliseconds, and its middle 32 bits as a report block names it.
guint64 ntpOf(std::int64_t ms)
{
    return (guint64(ms / 1000) << 32) | (guint64(ms % 1000) * (guint64(1) << 32) / 1000);
}
guint32 lsrOf(std::int64_t ms)
{
    return guint32((ntpOf(ms) >> 16) & 0xffffffffu);
}
std::int64_t msOf(Clock::time_point t)
{
    return std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
}

struct Block
{
    guint32 lsr;
    guint32 dlsr;  // in 1/65536 s
    guint32 highest = 100;
    gint32 lost = 0;
};

// A sender report sent at `sentMs` (NTP) with the given report blocks about our stream.
GstBuffer *senderReport(guint32 ssrc, std::int64_t sentMs, const std::vector<Block> &blocks = {})
{
    GstBuffer *buffer = gst_rtcp_buffer_new(1400);
    GstRTCPBuffer rtcp = GST_RTCP_BUFFER_INIT;
    gst_rtcp_buffer_map(buffer, GST_MAP_READWRITE, &rtcp);
    GstRTCPPacket packet;
    gst_rtcp_buffer_add_packet(&rtcp, GST_RTCP_TYPE_SR, &packet);
    gst_rtcp_packet_sr_set_sender_info(&packet, ssrc, ntpOf(sentMs), 0, 0, 0);
    for (const Block &b : blocks)
        gst_rtcp_packet_add_rb(&packet, kOurSsrc, 0, b.lost, b.highest, 0, b.lsr, b.dlsr);
    gst_rtcp_buffer_unmap(&rtcp);
    return buffer;
}

class RtcpFeedbackTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
    void send(Clock::time_point at)
    {
        GstBuffer *sr = senderReport(kOurSsrc, msOf(at));
        feedback.onSending(sr, at);
        gst_buffer_unref(sr);
    }
    void receive(GstBuffer *sr, Clock::time_point at)
    {
        feedback.onReceived(sr, at);
        gst_buffer_unref(sr);
    }

    RtcpFeedback feedback;
    const Clock::time_point start = Clock::now();
};

// Our streams send a sender report with every compound packet, feedback
// included: dozens a second. On a path whose queues are full the far end's
// last one is seconds old when its report names it.
TEST_F(RtcpFeedbackTest, MeasuresTheRoundTripToAReportSentLongBefore)
{
    for (int i = 0; i < 200; ++i)
        send(start + milliseconds(10 * i));
    // The far end got our first report 400 ms after we sent it and held it for
    // 250 ms; its report takes 400 ms back.
    receive(senderReport(kTheirSsrc, msOf(start) + 650, {{lsrOf(msOf(start)), 250 * 65536 / 1000}}),
            start + milliseconds(1050));
    EXPECT_NEAR(feedback.takeMeanRoundTrip(), 800, 1);
    EXPECT_EQ(feedback.takeMeanRoundTrip(), -1) << "taken";
    ASSERT_TRUE(feedback.latest(kOurSsrc));
    EXPECT_NEAR(feedback.latest(kOurSsrc)->roundTripMs, 800, 1);
}

// A round trip includes the queue on the way back as it was when its report
// came: the reverse delay taken off it is that report's own, not the mean of
// every sender report around it (the far end's feedback between its reports
// may have waited in a queue that drained since).
TEST_F(RtcpFeedbackTest, ReverseDelayIsThatOfTheReportsThatMeasuredTheRoundTrip)
{
    send(start);
    const std::int64_t startMs = msOf(start);
    // Their feedback without report blocks, queued for 300 ms on its way...
    receive(senderReport(kTheirSsrc, startMs + 10), start + milliseconds(310));
    receive(senderReport(kTheirSsrc, startMs + 20), start + milliseconds(320));
    // ...then their report, 20 ms on the way, after the queue drained.
    receive(senderReport(kTheirSsrc, startMs + 400, {{lsrOf(startMs), 0}}), start + milliseconds(420));
    EXPECT_NEAR(feedback.takeMeanRoundTrip(), 420, 1);
    EXPECT_NEAR(feedback.takeMeanReverseDelay(), 20, 1);
    EXPECT_TRUE(std::isnan(feedback.takeMeanReverseDelay())) << "taken";
}

// A block that names no report of ours (or one long gone) measures nothing.
TEST_F(RtcpFeedbackTest, UnknownReportMeasuresNoRoundTrip)
{
    send(start);
    receive(senderReport(kTheirSsrc, msOf(start) + 100, {{lsrOf(msOf(start) - 7000), 0}}), start + milliseconds(100));
    send(start + milliseconds(6000));
    receive(senderReport(kTheirSsrc, msOf(start) + 6100, {{lsrOf(msOf(start)), 0}}), start + milliseconds(6100));
    EXPECT_EQ(feedback.takeMeanRoundTrip(), -1);
    EXPECT_TRUE(std::isnan(feedback.takeMeanReverseDelay()));
    ASSERT_TRUE(feedback.latest(kOurSsrc));
    EXPECT_EQ(feedback.latest(kOurSsrc)->roundTripMs, -1);
}

// What the far end received of ours per second, by the times its sender
// reports give: under a full queue it says what the path carries, while the
// loss it counts lags behind.
TEST_F(RtcpFeedbackTest, ReceivedRateIsCountedOnTheFarEndsClock)
{
    const std::int64_t farStart = 5'000'000;
    const auto report = [&](std::int64_t farMs, guint32 highest, gint32 lost, int arrivedMs) {
        receive(senderReport(kTheirSsrc, farStart + farMs, {{0, 0, highest, lost}}), start + milliseconds(arrivedMs));
        return feedback.latest(kOurSsrc)->receivedPerSecond;
    };
    EXPECT_EQ(report(0, 1000, 0, 20), -1) << "one report measures nothing";
    EXPECT_EQ(report(100, 1025, 0, 120), -1) << "too short a span";
    // Each of the far end's streams sends the report of one moment.
    EXPECT_EQ(report(100, 1025, 0, 121), -1);
    // A queue: its reports reach us late and bunched, but its clock tells.
    EXPECT_NEAR(report(300, 1075, 0, 500), 250, 0.01);
    EXPECT_NEAR(report(400, 1100, 15, 505), 200, 0.01) << "lost packets are not received";
    EXPECT_NEAR(report(700, 1200, 70, 510), 150, 0.01) << "over the latest quarter second or more";
    EXPECT_EQ(report(-1000, 1300, 80, 600), -1) << "a clock set back starts anew";
}

}  // namespace
}  // namespace velmarine::rtc

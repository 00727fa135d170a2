// Voice packets dated by their RTP timestamps, whatever the jitter buffer's
// arrival-based dates do, with the gaps of lost packets placed where the
// packet before them ended.
#include <gtest/gtest.h>

#include "platform/rtc/voice_timeline.h"

namespace velmarine::rtc {
namespace {

constexpr guint32 kPacketSamples = 960;  // 20 ms at 48 kHz
constexpr GstClockTime kPacket = 20 * GST_MSECOND;
constexpr GstClockTime kStart = 5 * GST_SECOND;

TEST(VoiceTimeline, DatesPacketsByTheirTimestampsAndPlacesGaps)
{
    // The jitter buffer's dates wander by up to 40 ms around the packets'
    // own; packets 5 and 6 are lost; the timestamps wrap around on the way.
    constexpr guint32 kFirstRtp = 0xffffffffu - 3 * kPacketSamples;
    constexpr GstClockTimeDiff kWander[] = {0, 30, -10, 40, -40, 0, 0, 25, -5, 10};
    VoiceTimeline timeline;
    for (guint16 i = 0; i < 10; ++i) {
        if (i == 5 || i == 6)
            continue;
        const GstClockTime own = kStart + i * kPacket;
        const auto placed = timeline.place(guint16(65530 + i), kFirstRtp + i * kPacketSamples,
                                           GstClockTime(GstClockTimeDiff(own) + kWander[i] * GST_MSECOND));
        EXPECT_EQ(placed.pts, own) << i;
        if (i == 7) {
            EXPECT_EQ(placed.gapPts, kStart + 5 * kPacket);
            EXPECT_EQ(placed.gapDuration, 2 * kPacket);
            EXPECT_EQ(placed.gapSeqnum, guint16(65535));
        } else {
            EXPECT_FALSE(GST_CLOCK_TIME_IS_VALID(placed.gapPts)) << i;
        }
    }
}

TEST(VoiceTimeline, PausesLatePacketsAndAnchorsAgainWhenFarApart)
{
    VoiceTimeline timeline;
    timeline.place(100, 0, kStart);
    timeline.place(101, kPacketSamples, kStart + kPacket);
    // A pause in sending: the next packet in sequence comes 2 s later. No gap.
    auto placed = timeline.place(102, 2 * kPacketSamples + 96000, kStart + 2 * kPacket + 2 * GST_SECOND);
    EXPECT_EQ(placed.pts, kStart + 2 * kPacket + 2 * GST_SECOND);
    EXPECT_FALSE(GST_CLOCK_TIME_IS_VALID(placed.gapPts));
    // A packet older than the last keeps the jitter buffer's date.
    placed = timeline.place(101, kPacketSamples, kStart + 7 * GST_MSECOND);
    EXPECT_EQ(placed.pts, kStart + 7 * GST_MSECOND);
    // The timestamps jump a minute ahead of the dates: anchored again on the
    // jitter buffer's date, without a gap of a minute.
    placed = timeline.place(103, 3 * kPacketSamples + 96000 + 48000 * 60, kStart + 3 * kPacket + 2 * GST_SECOND);
    EXPECT_EQ(placed.pts, kStart + 3 * kPacket + 2 * GST_SECOND);
    EXPECT_FALSE(GST_CLOCK_TIME_IS_VALID(placed.gapPts));
    // Said so; it follows on from the packet before as the jitter buffer dates it.
    EXPECT_TRUE(placed.anchoredAnew);
    EXPECT_EQ(placed.jump, 0);
    placed = timeline.place(104, 4 * kPacketSamples + 96000 + 48000 * 60, kStart + 4 * kPacket + 2 * GST_SECOND + 9);
    EXPECT_EQ(placed.pts, kStart + 4 * kPacket + 2 * GST_SECOND);
    EXPECT_FALSE(placed.anchoredAnew);
    // The jitter buffer's dates fall back from the timestamps, as they do
    // once it settles after dating packets ahead of their arrival: anchored
    // again, 600 ms sooner than the packet before ended.
    const GstClockTime fallen = kStart + 5 * kPacket + 2 * GST_SECOND - 600 * GST_MSECOND;
    placed = timeline.place(105, 5 * kPacketSamples + 96000 + 48000 * 60, fallen);
    EXPECT_EQ(placed.pts, fallen);
    EXPECT_TRUE(placed.anchoredAnew);
    EXPECT_EQ(placed.jump, 600 * GST_MSECOND);
}

}  // namespace
}  // namespace velmarine::rtc

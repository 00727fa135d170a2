#pragma once

#include <gst/gst.h>

#include <cstdint>

#include "platform/platform_export.h"
#include "platform/rtc/playout_delay.h"

namespace velmarine::rtc {

// Dates received voice packets by their RTP timestamps. The jitter buffer
// dates each packet from its arrival, smoothed, and a lost packet from when
// it expected it: on a path whose queue grows and shrinks the two drift apart
// by tens of ms, and a loss was concealed ahead of the packet after it, which
// then went back in time; the decoder and sink made holes of both.
// On the RTP timeline every packet follows the one before it, and a gap in
// the sequence numbers is a gap of known length where the last packet ended.
// The timeline is anchored on the jitter buffer's dates, and anchored again
// when they part by more than the longest playout delay can take up (the
// sender's clock runs at its own rate, or its timestamps jumped); a queue
// that grows on the way moves arrivals, and so the jitter buffer's dates, by
// as much as it holds, which the playout delay covers.
class VELMARINE_PLATFORM_EXPORT VoiceTimeline
{
public:
    static constexpr GstClockTime kResyncNs = PlayoutDelay::kCeilingMs * GST_MSECOND;
    // A step of the timestamps longer than this between two packets in
    // sequence is a pause in sending, not the packets' length.
    static constexpr GstClockTime kLongestPacketNs = 120 * GST_MSECOND;

    struct Placed
    {
        GstClockTime pts = GST_CLOCK_TIME_NONE;
        // Missing before this packet: where it starts and how long it is.
        GstClockTime gapPts = GST_CLOCK_TIME_NONE;
        GstClockTime gapDuration = 0;
        guint16 gapSeqnum = 0;
        // Anchored anew on this packet: how much later the packet before it
        // ended, as the timeline had dated it, than this one now starts
        // (negative: sooner).
        bool anchoredAnew = false;
        GstClockTimeDiff jump = 0;
    };

    VoiceTimeline() = default;
    explicit VoiceTimeline(int clockRate)
        : m_clockRate(clockRate)
    {
    }
    Placed place(guint16 seqnum, guint32 rtpTime, GstClockTime jitterBufferPts);

private:
    GstClockTimeDiff samplesToNs(std::int64_t samples) const;
    // Where an RTP timestamp falls on the anchored timeline.
    GstClockTimeDiff ptsOf(guint32 rtpTime) const;

    int m_clockRate = 48000;  // Opus in RTP always counts 48 kHz
    bool m_anchored = false;
    GstClockTime m_anchorPts = 0;
    guint32 m_anchorRtp = 0;
    guint16 m_lastSeqnum = 0;
    guint32 m_lastRtp = 0;
    std::int64_t m_packetSamples = 0;
};

}  // namespace velmarine::rtc

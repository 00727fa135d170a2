/*
 * Turns the RTP timestamps and sequence numbers of a voice stream into dates in nanoseconds on one
 * continuous line. place() remembers the packet it placed last, so its results depend on the order
 * of the calls; ptsOf() and samplesToNs() do the arithmetic from the anchor. When the date found
 * strays too far from the jitter buffer's, the anchor moves to the current packet.
 */
#include "platform/rtc/voice_timeline.h"

#include <cstdlib>

namespace velmarine::rtc {

GstClockTimeDiff VoiceTimeline::samplesToNs(std::int64_t samples) const
{
    // The scaling helper takes unsigned values, so the magnitude is scaled and the sign put back:
    // at 48 kHz, -960 samples give -20 ms.
    const auto ns = GstClockTimeDiff(gst_util_uint64_scale_int(guint64(std::llabs(samples)), GST_SECOND, m_clockRate));
    return samples < 0 ? -ns : ns;
}

GstClockTimeDiff VoiceTimeline::ptsOf(guint32 rtpTime) const
{
    // The unsigned difference read as signed carries over the 32-bit wrap: from anchor 0xFFFFFF00
    // to 0x00000100 is +512 samples.
    return GstClockTimeDiff(m_anchorPts) + samplesToNs(std::int64_t(gint32(rtpTime - m_anchorRtp)));
}

VoiceTimeline::Placed VoiceTimeline::place(guint16 seqnum, guint32 rtpTime, GstClockTime jitterBufferPts)
{
    Placed placed;
    GstClockTimeDiff lastEnd = 0;  // where the packet before ended, on the anchoring so far
    if (!m_anchored) {
        m_anchored = true;
        m_anchorPts = jitterBufferPts;
        m_anchorRtp = rtpTime;
    } else {
        const auto seqStep = gint16(guint16(seqnum - m_lastSeqnum));
        const auto rtpStep = std::int64_t(gint32(rtpTime - m_lastRtp));
        if (seqStep <= 0) {
            // Older than what went on already: the jitter buffer let it
            // through late; it keeps its own date.
            placed.pts = jitterBufferPts;
            return placed;
        }
        // Only neighbours in sequence reveal the packet length, which is kept to measure a later
        // loss: with 960 learned, a sequence step of 3 and a timestamp step of 2880 leave 1920
        // samples missing, 40 ms at 48 kHz.
        if (seqStep == 1 && rtpStep > 0 && samplesToNs(rtpStep) <= GstClockTimeDiff(kLongestPacketNs))
            m_packetSamples = rtpStep;
        lastEnd = ptsOf(m_lastRtp + guint32(m_packetSamples));
        const std::int64_t missing = rtpStep - m_packetSamples;
        if (seqStep > 1 && m_packetSamples > 0 && missing > 0) {
            placed.gapPts = GstClockTime(lastEnd);
            placed.gapDuration = GstClockTime(samplesToNs(missing));
            placed.gapSeqnum = guint16(m_lastSeqnum + 1);
        }
    }
    m_lastSeqnum = seqnum;
    m_lastRtp = rtpTime;
    const GstClockTimeDiff pts = ptsOf(rtpTime);
    if (pts < 0 || std::llabs(pts - GstClockTimeDiff(jitterBufferPts)) > GstClockTimeDiff(kResyncNs)) {
        m_anchorPts = jitterBufferPts;
        m_anchorRtp = rtpTime;
        placed.pts = jitterBufferPts;
        placed.anchoredAnew = true;
        placed.jump = lastEnd - GstClockTimeDiff(jitterBufferPts);
        // A gap measured on the old anchoring has no place on the new one, so it is withdrawn.
        placed.gapPts = GST_CLOCK_TIME_NONE;
        placed.gapDuration = 0;
        return placed;
    }
    placed.pts = GstClockTime(pts);
    return placed;
}

}  // namespace velmarine::rtc

#include "platform/rtc/rtcp_feedback.h"

#include <gst/rtp/gstrtcpbuffer.h>

#include <limits>

namespace velmarine::rtc {

namespace {
// A sender report goes out with every compound packet of each of our streams,
// feedback included: dozens a second. A receiver report names the last one
// the far end got, which on a path with full queues left seconds ago; kept by
// age, those are still found (kept by count, the round trip went unmeasured
// just when the queues grew).
constexpr auto kSentReportsKept = std::chrono::seconds(5);
constexpr std::size_t kMostSentReportsKept = 2048;
constexpr auto kRoundTripKept = std::chrono::seconds(10);
constexpr double kReceivedKeptMs = 2000;
}  // namespace

void RtcpFeedback::onSending(GstBuffer *rtcp, Clock::time_point now)
{
    GstRTCPBuffer buffer = GST_RTCP_BUFFER_INIT;
    if (!gst_rtcp_buffer_map(rtcp, GST_MAP_READ, &buffer))
        return;
    GstRTCPPacket packet;
    for (bool more = gst_rtcp_buffer_get_first_packet(&buffer, &packet); more;
         more = gst_rtcp_packet_move_to_next(&packet)) {
        if (gst_rtcp_packet_get_type(&packet) != GST_RTCP_TYPE_SR)
            continue;
        guint32 ssrc = 0, rtpTime = 0, packets = 0, octets = 0;
        guint64 ntp = 0;
        gst_rtcp_packet_sr_get_sender_info(&packet, &ssrc, &ntp, &rtpTime, &packets, &octets);
        std::lock_guard lock(m_mutex);
        m_sentReports.emplace_back(std::uint32_t((ntp >> 16) & 0xffffffffu), now);
        while (m_sentReports.size() > kMostSentReportsKept || now - m_sentReports.front().second > kSentReportsKept)
            m_sentReports.pop_front();
    }
    gst_rtcp_buffer_unmap(&buffer);
}

void RtcpFeedback::onReceived(GstBuffer *rtcp, Clock::time_point now)
{
    GstRTCPBuffer buffer = GST_RTCP_BUFFER_INIT;
    if (!gst_rtcp_buffer_map(rtcp, GST_MAP_READ, &buffer))
        return;
    GstRTCPPacket packet;
    for (bool more = gst_rtcp_buffer_get_first_packet(&buffer, &packet); more;
         more = gst_rtcp_packet_move_to_next(&packet)) {
        const GstRTCPType type = gst_rtcp_packet_get_type(&packet);
        if (type != GST_RTCP_TYPE_SR && type != GST_RTCP_TYPE_RR)
            continue;
        // How late this sender report arrived, for the round trips its blocks
        // measure, and when the far end sent it, for what it received.
        std::optional<double> reverseDelayMs;
        std::optional<double> farSentMs;
        if (type == GST_RTCP_TYPE_SR) {
            guint32 ssrc = 0, rtpTime = 0, packets = 0, octets = 0;
            guint64 ntp = 0;
            gst_rtcp_packet_sr_get_sender_info(&packet, &ssrc, &ntp, &rtpTime, &packets, &octets);
            const double sentMs = double(ntp >> 32) * 1000.0 + double(ntp & 0xffffffffu) * 1000.0 / 4294967296.0;
            const double arrivedMs = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
            reverseDelayMs = arrivedMs - sentMs;
            farSentMs = sentMs;
        }
        const guint count = gst_rtcp_packet_get_rb_count(&packet);
        for (guint i = 0; i < count; ++i) {
            guint32 ssrc = 0, highest = 0, jitter = 0, lsr = 0, dlsr = 0;
            guint8 fraction = 0;
            gint32 lost = 0;
            gst_rtcp_packet_get_rb(&packet, i, &ssrc, &fraction, &lost, &highest, &jitter, &lsr, &dlsr);
            std::lock_guard lock(m_mutex);
            Block block;
            block.lossFraction = fraction / 256.0;
            block.cumulativeLost = lost;
            block.highestSequence = highest;
            block.serial = ++m_serial;
            if (lsr != 0) {
                for (const auto &[sentLsr, sentAt] : m_sentReports) {
                    if (sentLsr != lsr)
                        continue;
                    // DLSR is in 1/65536 s: how long the far end held the report.
                    const double held = dlsr / 65.536;
                    const double elapsed = std::chrono::duration<double, std::milli>(now - sentAt).count();
                    if (elapsed >= held) {
                        m_roundTripMs = elapsed - held;
                        m_roundTripAt = now;
                        m_roundTripSumMs += m_roundTripMs;
                        ++m_roundTripSamples;
                        if (reverseDelayMs) {
                            m_reverseDelaySumMs += *reverseDelayMs;
                            ++m_reverseDelaySamples;
                        }
                    }
                    break;  // our streams' reports of one moment share its time
                }
            }
            // The round trip is the path's: a block about a stream that sent
            // no sender report yet carries the last one measured.
            if (m_roundTripMs >= 0 && now - m_roundTripAt < kRoundTripKept)
                block.roundTripMs = m_roundTripMs;
            if (farSentMs)
                block.receivedPerSecond = receivedRate(ssrc, *farSentMs, std::int64_t(highest) - lost);
            m_blocks[ssrc] = block;
        }
    }
    gst_rtcp_buffer_unmap(&buffer);
}

double RtcpFeedback::receivedRate(std::uint32_t ssrc, double farMs, std::int64_t received)
{
    auto &history = m_received[ssrc];
    // A far end's clock set back starts the count anew; each of its streams
    // sends the same report of one moment.
    if (!history.empty() && farMs < history.back().first)
        history.clear();
    if (history.empty() || farMs > history.back().first)
        history.emplace_back(farMs, received);
    while (farMs - history.front().first > kReceivedKeptMs)
        history.pop_front();
    const double spanMs = std::chrono::duration<double, std::milli>(kReceivedSpan).count();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (farMs - it->first >= spanMs)
            return double(received - it->second) * 1000.0 / (farMs - it->first);
    }
    return -1;
}

std::optional<RtcpFeedback::Block> RtcpFeedback::latest(std::uint32_t ssrc) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_blocks.find(ssrc);
    if (it == m_blocks.end())
        return std::nullopt;
    return it->second;
}

double RtcpFeedback::takeMeanRoundTrip()
{
    std::lock_guard lock(m_mutex);
    const double mean = m_roundTripSamples > 0 ? m_roundTripSumMs / m_roundTripSamples : -1.0;
    m_roundTripSumMs = 0;
    m_roundTripSamples = 0;
    return mean;
}

double RtcpFeedback::takeMeanReverseDelay()
{
    std::lock_guard lock(m_mutex);
    const double mean = m_reverseDelaySamples > 0 ? m_reverseDelaySumMs / m_reverseDelaySamples
                                                  : std::numeric_limits<double>::quiet_NaN();
    m_reverseDelaySumMs = 0;
    m_reverseDelaySamples = 0;
    return mean;
}

}  // namespace velmarine::rtc

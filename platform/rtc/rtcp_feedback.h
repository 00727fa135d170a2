#pragma once

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// The receiver reports the far end sends about our streams, read off the RTCP
// as it arrives. webrtcbin's statistics keep only the last report block of
// each remote source (audio and video overwrite each other), and its round
// trip is computed against a clock base that drifts from ours, so the rate
// controller reads this instead: loss per stream as reported, and the round
// trip measured from when we sent the sender report the block refers to.
// Fed on the RTCP threads; read on the UI thread.
class VELMARINE_PLATFORM_EXPORT RtcpFeedback
{
public:
    using Clock = std::chrono::steady_clock;

    struct Block
    {
        double lossFraction = 0;  // over the far end's last interval
        std::int64_t cumulativeLost = 0;
        std::uint32_t highestSequence = 0;  // extended: with the wrap count in the upper 16 bits
        double roundTripMs = -1;            // -1 when the block named no sender report of ours
        std::uint64_t serial = 0;           // rises with every block received for the stream
        // Packets of the stream the far end received per second, by its own
        // clock, over its reports of the last kReceivedSpan or a little more;
        // -1 when unknown. What the path delivers of ours, however much we send.
        double receivedPerSecond = -1;
    };

    // Over a shorter span a packet more or less would swing the rate.
    static constexpr std::chrono::milliseconds kReceivedSpan{250};

    // One RTCP compound packet we are about to send / have received.
    void onSending(GstBuffer *rtcp, Clock::time_point now = Clock::now());
    void onReceived(GstBuffer *rtcp, Clock::time_point now = Clock::now());

    // The latest block about one of our streams.
    std::optional<Block> latest(std::uint32_t ssrc) const;
    // The mean of the round trips measured since the last call, in ms; -1
    // when none was. One report that queued behind a burst of ours measures
    // that burst, not the path.
    double takeMeanRoundTrip();
    // How late the far end's sender reports that measured those round trips
    // arrived, on average, in ms: arrival on our clock less the send time on
    // theirs, so with an arbitrary offset; only its changes mean something (a
    // queue on the way to us, which each of those round trips includes). Taken
    // from the same reports as the round trips: a queue that fills or drains
    // between two reports would otherwise be taken off a round trip that
    // never waited in it. NaN when no such report came.
    double takeMeanReverseDelay();

private:
    // Adds what the far end had received of a stream at farMs, and returns
    // its rate since its report kReceivedSpan or more before (-1 when none).
    double receivedRate(std::uint32_t ssrc, double farMs, std::int64_t received);

    mutable std::mutex m_mutex;
    // Middle 32 bits of the NTP time of each sender report we sent, and when.
    std::deque<std::pair<std::uint32_t, Clock::time_point>> m_sentReports;
    std::map<std::uint32_t, Block> m_blocks;
    // Per stream: when the far end sent its reports (ms on its clock) and how
    // many packets it had received by then, oldest first.
    std::map<std::uint32_t, std::deque<std::pair<double, std::int64_t>>> m_received;
    double m_roundTripMs = -1;
    Clock::time_point m_roundTripAt;
    double m_roundTripSumMs = 0;  // since takeMeanRoundTrip()
    int m_roundTripSamples = 0;
    double m_reverseDelaySumMs = 0;  // since takeMeanReverseDelay()
    int m_reverseDelaySamples = 0;
    std::uint64_t m_serial = 0;
};

}  // namespace velmarine::rtc

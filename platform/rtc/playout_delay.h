#pragma once

#include <array>
#include <cstdint>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// How long after its due time a received frame or voice buffer is played.
// Frames that wait behind a lost packet come out of the jitter buffer late,
// when the resent packet arrives; played as soon as they come, each loss
// stopped the picture for a retransmission's round trip. Played at a delay
// that covers the latest recent arrival, they come out on time instead.
// The delay follows what arrives: it rises at once to cover a late arrival
// (the frame that came late has stopped the picture already; the new
// schedule continues from it), and falls in small steps once no arrival in
// the last window needed it, so a clean path keeps a short delay.
// A packet that waited for a resent one says the next may wait as long as
// the jitter buffer waits for a resend: the delay covers that at once. When
// that wait grows while resent packets keep coming, the delay glides up to
// it, a fifth slower than real time (hardly seen, where a jump would stop the
// picture), before a packet comes that late.
// Video and voice of one connection share it, which keeps them in step.
// Not thread-safe: the owner serialises calls.
class VELMARINE_PLATFORM_EXPORT PlayoutDelay
{
public:
    // Beyond the latest arrival: decode and hand-over jitter.
    static constexpr int kMarginMs = 15;
    // Nothing plays later than this after its due time: beyond it, a
    // conversation suffers more from the delay than from a stop.
    static constexpr int kCeilingMs = 500;
    // Falls only when nothing in this window needed the delay, by this step
    // at most every interval: each fall skips that much of the voice.
    static constexpr int kWindowMs = 10000;
    static constexpr int kStepDownMs = 20;
    static constexpr int kStepIntervalMs = 500;
    // An arrival this late waited for a resent packet: reordering and the
    // path's jitter alone make it a few tens of ms late at most.
    static constexpr int kResentMs = 60;
    // While gliding up, the delay grows 1 ms per this many ms.
    static constexpr int kGlideSlowdown = 5;

    // A buffer that came latenessMs after its due time (negative: early), at nowMs.
    // Returns the delay to play it and what follows at.
    int observe(std::int64_t nowMs, double latenessMs);
    // How long the jitter buffer waits for a resent packet.
    void setResendWait(int ms);
    int delayMs() const { return m_delayMs; }

private:
    static constexpr int kBucketMs = 500;
    static constexpr int kBuckets = kWindowMs / kBucketMs;
    int windowLatestMs(std::int64_t bucket) const;

    int m_delayMs = kMarginMs;
    int m_resendWaitMs = 0;
    std::int64_t m_lastChangeMs = 0;
    std::int64_t m_lastGlideMs = 0;
    // The latest arrival per bucket of the window, by bucket number.
    std::array<std::int64_t, kBuckets> m_bucketIndex{};
    std::array<int, kBuckets> m_bucketLatestMs{};
    bool m_started = false;
};

}  // namespace velmarine::rtc

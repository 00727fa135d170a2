/*
 * Turns each arrival's lateness into a playout delay. observe() keeps the worst lateness per
 * bucket in a ring, then raises the delay at once for this arrival, glides it up for the window's
 * worst, or steps it down.
 */
#include "platform/rtc/playout_delay.h"

#include <algorithm>
#include <cmath>

namespace velmarine::rtc {

int PlayoutDelay::observe(std::int64_t nowMs, double latenessMs)
{
    const std::int64_t bucket = nowMs / kBucketMs;
    const int slot = int(bucket % kBuckets);
    const int lateness = int(std::clamp(std::ceil(latenessMs), 0.0, double(kCeilingMs)));
    // At 12300 ms bucket 24 takes slot 4, so what bucket 4 left there is cleared first.
    if (!m_started || m_bucketIndex[slot] != bucket) {
        m_bucketIndex[slot] = bucket;
        m_bucketLatestMs[slot] = 0;
    }
    m_bucketLatestMs[slot] = std::max(m_bucketLatestMs[slot], lateness);
    if (!m_started) {
        m_started = true;
        m_lastChangeMs = nowMs;
        m_lastGlideMs = nowMs;
    }
    // With a resend wait of 120, a lateness of 80 needs 135, one of 40 only 55.
    const int needed = std::clamp(std::max(lateness, lateness >= kResentMs ? m_resendWaitMs : 0) + kMarginMs, kMarginMs,
                                  kCeilingMs);
    if (needed > m_delayMs) {
        m_delayMs = needed;
        m_lastChangeMs = nowMs;
        m_lastGlideMs = nowMs;
        return m_delayMs;
    }
    const int latest = windowLatestMs(bucket);
    const int expected = latest >= kResentMs ? std::max(latest, m_resendWaitMs) : latest;
    const int wanted = std::clamp(expected + kMarginMs, kMarginMs, kCeilingMs);
    if (wanted > m_delayMs) {
        const auto glide = int((nowMs - m_lastGlideMs) / kGlideSlowdown);
        if (glide > 0) {
            m_delayMs = std::min(wanted, m_delayMs + glide);
            // Only whole steps are spent: 23 ms elapsed add 4 and move the mark by 20, leaving 3
            // for the next call.
            m_lastGlideMs += std::int64_t(glide) * kGlideSlowdown;
            m_lastChangeMs = nowMs;
        }
        return m_delayMs;
    }
    // Time spent not gliding must not count, or the next glide would start with a jump.
    m_lastGlideMs = nowMs;
    if (wanted < m_delayMs && nowMs - m_lastChangeMs >= kStepIntervalMs) {
        m_delayMs = std::max(wanted, m_delayMs - kStepDownMs);
        m_lastChangeMs = nowMs;
    }
    return m_delayMs;
}

void PlayoutDelay::setResendWait(int ms)
{
    m_resendWaitMs = ms;
}

int PlayoutDelay::windowLatestMs(std::int64_t bucket) const
{
    int latest = 0;
    for (int i = 0; i < kBuckets; ++i) {
        // Slots not rewritten within the window still hold old values.
        if (bucket - m_bucketIndex[i] < kBuckets)
            latest = std::max(latest, m_bucketLatestMs[i]);
    }
    return latest;
}

}  // namespace velmarine::rtc

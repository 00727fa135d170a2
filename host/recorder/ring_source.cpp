/*
 * Brings captured sound to mono at 48 kHz and holds the newest part of it for the mixer. The
 * buffer entry points average their channels in pushMix and hand the result to push, which
 * resamples if needed and appends to the ring under m_lock; pop takes samples out under the same
 * lock. When the ring is full the oldest samples give way, so a slow reader loses old sound and
 * the capture side does not wait for space.
 */
#include "host/recorder/ring_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmarine::host {

RingSource::RingSource()
    : m_ring(kMaxSamples, 0.0f)
{
}

template<typename SampleAt>
void RingSource::pushMix(int channels, std::size_t frames, double rate, SampleAt sampleAt)
{
    if (frames == 0 || channels <= 0)
        return;
    std::vector<float> mono(frames, 0.0f);
    for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < frames; ++i)
            mono[i] += sampleAt(c, i);
    // The mean keeps the mix within the range of its inputs: 0.5 and 0.25 give 0.375.
    if (channels >= 2) {
        const float scale = 1.0f / static_cast<float>(channels);
        for (float &s : mono)
            s *= scale;
    }
    push(mono, rate);
}

void RingSource::pushChannels(const float *const *floatChannels, const std::int16_t *const *intChannels, int channels,
                              std::size_t frames, double rate)
{
    // Float data wins when both kinds are given; with neither, nothing is pushed.
    if (floatChannels)
        pushMix(channels, frames, rate, [floatChannels](int c, std::size_t i) { return floatChannels[c][i]; });
    else if (intChannels)
        pushMix(channels, frames, rate, [intChannels](int c, std::size_t i) {
            // Maps -32768 to -1.0 and 32767 to just under 1.0.
            return static_cast<float>(intChannels[c][i]) * (1.0f / 32768.0f);
        });
}

void RingSource::pushInterleaved(const float *samples, int channels, std::size_t frames, double rate)
{
    if (samples)
        pushMix(channels, frames, rate, [samples, channels](int c, std::size_t i) {
            return samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        });
}

void RingSource::push(const std::vector<float> &mono, double rate)
{
    // A rate of zero, below zero or NaN would never advance the resampler.
    if (m_muted.load() || mono.empty() || !(rate > 0.0) || !std::isfinite(rate))
        return;
    std::vector<float> resampled;
    const std::vector<float> *out = &mono;
    // Rates less than 1 Hz away from 48000 pass through without resampling.
    if (std::abs(rate - kRate) >= 1.0) {
        const auto n = static_cast<std::int64_t>(mono.size());
        const double step = rate / kRate;
        double pos;
        // The resampler state is copied out and written back under short locks, so pop is not held
        // up while the chunk is interpolated.
        float prev;
        {
            std::lock_guard lock(m_lock);
            pos = m_phase;
            prev = m_lastIn;
        }
        resampled.reserve(static_cast<std::size_t>(std::floor(static_cast<double>(n) / step)) + 2);
        for (;;) {
            const auto i = static_cast<std::int64_t>(std::floor(pos));
            // Interpolation needs the sample after i as well; when that lies in the next chunk,
            // the position is carried over.
            if (i + 1 >= n)
                break;
            // Index -1 stands for the last sample of the previous chunk.
            const float a = i < 0 ? prev : mono[static_cast<std::size_t>(i)];
            const float b = mono[static_cast<std::size_t>(i + 1)];
            const float f = static_cast<float>(pos - static_cast<double>(i));
            resampled.push_back((b - a) * f + a);
            pos += step;
        }
        {
            std::lock_guard lock(m_lock);
            // Rebased to the next chunk. At 96000 Hz the step is 2, so 5 samples are read at 0 and
            // 2; the loop stops at 4 and the phase becomes -1, which reads m_lastIn next time.
            m_phase = pos - static_cast<double>(n);
            m_lastIn = mono.back();
        }
        out = &resampled;
    }
    std::lock_guard lock(m_lock);
    // "mute" may have cleared the ring while this chunk was being resampled.
    if (m_muted.load())
        return;
    append(out->data(), out->size());
}

void RingSource::append(const float *samples, std::size_t count)
{
    // Only the newest kMaxSamples of the chunk can stay.
    if (count > kMaxSamples) {
        samples += count - kMaxSamples;
        count = kMaxSamples;
    }
    // With 28000 samples held and 1000 arriving, the 200 oldest are dropped. If m_head was 0, it
    // moves to 200 and the tail is at 28000: 800 samples fit before the end of the buffer and 200
    // wrap to its start.
    const std::size_t overflow = m_count + count > kMaxSamples ? m_count + count - kMaxSamples : 0;
    m_head = (m_head + overflow) % kMaxSamples;
    m_count -= overflow;
    const std::size_t tail = (m_head + m_count) % kMaxSamples;
    const std::size_t first = std::min(count, kMaxSamples - tail);
    std::copy_n(samples, first, m_ring.begin() + static_cast<std::ptrdiff_t>(tail));
    std::copy_n(samples + first, count - first, m_ring.begin());
    m_count += count;
}

std::vector<float> RingSource::pop(std::size_t n)
{
    std::vector<float> out(n, 0.0f);
    std::lock_guard lock(m_lock);
    // On a shortage the real samples come first and the zeros already in out follow them.
    const std::size_t take = std::min(n, m_count);
    const std::size_t first = std::min(take, kMaxSamples - m_head);
    std::copy_n(m_ring.begin() + static_cast<std::ptrdiff_t>(m_head), first, out.begin());
    std::copy_n(m_ring.begin(), take - first, out.begin() + static_cast<std::ptrdiff_t>(first));
    m_head = (m_head + take) % kMaxSamples;
    m_count -= take;
    return out;
}

void RingSource::clear()
{
    std::lock_guard lock(m_lock);
    m_head = 0;
    m_count = 0;
    m_phase = 0.0;
    m_lastIn = 0.0f;
}

std::size_t RingSource::size() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

double RingSource::phase() const
{
    std::lock_guard lock(m_lock);
    return m_phase;
}

}  // namespace velmarine::host

#include "ring_source.h"

#include <cmath>
#include <cstdlib>

namespace velmarine::host {

void RingSource::pushChannels(const float *const *floatChannels, const std::int16_t *const *intChannels,
                              int channels, std::size_t frames, double rate)
{
    if (frames == 0 || channels <= 0)
        return;
    std::vector<float> mono(frames, 0.0f);
    if (floatChannels) {
        for (int c = 0; c < channels; ++c)
            for (std::size_t i = 0; i < frames; ++i)
                mono[i] += floatChannels[c][i];
    } else if (intChannels) {
        for (int c = 0; c < channels; ++c)
            for (std::size_t i = 0; i < frames; ++i)
                mono[i] += static_cast<float>(intChannels[c][i]) * (1.0f / 32768.0f);
    } else {
        return;
    }
    if (channels >= 2) {
        const float scale = 1.0f / static_cast<float>(channels);
        for (float &s : mono)
            s *= scale;
    }
    push(mono, rate);
}

void RingSource::push(const std::vector<float> &mono, double rate)
{
    // A rate of zero would never advance the resampler.
    if (m_muted.load() || mono.empty() || !(rate > 0.0) || !std::isfinite(rate))
        return;
    std::vector<float> resampled;
    const std::vector<float> *out = &mono;
    if (std::abs(rate - kRate) >= 1.0) {
        const auto n = static_cast<std::int64_t>(mono.size());
        const double step = rate / kRate;
        double pos;
        float prev;
        {
            std::lock_guard lock(m_lock);
            pos = m_phase;
            prev = m_lastIn;
        }
        resampled.reserve(static_cast<std::size_t>(std::floor(static_cast<double>(n) / step)) + 2);
        for (;;) {
            const auto i = static_cast<std::int64_t>(std::floor(pos));
            if (i + 1 >= n)
                break;
            const float a = i < 0 ? prev : mono[static_cast<std::size_t>(i)];
            const float b = mono[static_cast<std::size_t>(i + 1)];
            const float f = static_cast<float>(pos - static_cast<double>(i));
            resampled.push_back((b - a) * f + a);
            pos += step;
        }
        {
            std::lock_guard lock(m_lock);
            m_phase = pos - static_cast<double>(n);
            m_lastIn = mono.back();
        }
        out = &resampled;
    }
    std::lock_guard lock(m_lock);
    m_samples.insert(m_samples.end(), out->begin(), out->end());
    if (m_samples.size() > kMaxSamples)
        m_samples.erase(m_samples.begin(), m_samples.end() - static_cast<std::ptrdiff_t>(kMaxSamples));
}

std::vector<float> RingSource::pop(std::size_t n)
{
    std::vector<float> out(n, 0.0f);
    std::lock_guard lock(m_lock);
    const std::size_t take = std::min(n, m_samples.size());
    std::copy(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(take), out.begin());
    m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(take));
    return out;
}

void RingSource::clear()
{
    std::lock_guard lock(m_lock);
    m_samples.clear();
    m_phase = 0.0;
    m_lastIn = 0.0f;
}

std::size_t RingSource::size() const
{
    std::lock_guard lock(m_lock);
    return m_samples.size();
}

double RingSource::phase() const
{
    std::lock_guard lock(m_lock);
    return m_phase;
}

}  // namespace velmarine::host

/*
 * Keeps a sliding window of played-out samples that render fills and toneLevel measures, with one
 * mutex between them so they may run on different threads.
 */
#include "tests/e2e/playout_meter.h"

#include <vector>

#include "tests/host/recorder/tone_meter.h"

namespace velmarine::e2e {

void PlayoutMeter::render(const rtc::AudioBuffer &buffer)
{
    std::lock_guard lock(m_mutex);
    // Samples are interleaved and only the first channel is kept: with two channels, frame 3 is
    // read at index 6.
    for (int i = 0; i < buffer.frames; ++i)
        m_samples.push_back(buffer.samples[i * buffer.channels]);
    while (m_samples.size() > kWindow)
        m_samples.pop_front();
}

double PlayoutMeter::toneLevel(double hz) const
{
    std::vector<float> samples;
    {
        // Copies under the lock and measures after it, so render does not wait for the
        // calculation.
        std::lock_guard lock(m_mutex);
        samples.assign(m_samples.begin(), m_samples.end());
    }
    return testing::toneAmplitude(samples, hz, kRate);
}

}  // namespace velmarine::e2e

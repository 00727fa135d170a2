#pragma once

#include <deque>
#include <mutex>

#include "platform/rtc/audio_renderer.h"

namespace velmarine::e2e {

// The last 100 ms of the remote voices as this process's engine plays them
// out, and how loud one tone is in them.
class PlayoutMeter final : public rtc::AudioRenderer
{
public:
    static constexpr int kRate = 48000;
    static constexpr std::size_t kWindow = kRate / 10;

    void render(const rtc::AudioBuffer &buffer) override;
    // Amplitude of that frequency, full scale 1; 0 before any audio.
    double toneLevel(double hz) const;

private:
    mutable std::mutex m_mutex;
    std::deque<float> m_samples;
};

}  // namespace velmarine::e2e

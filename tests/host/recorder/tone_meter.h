#pragma once

#include <cstddef>
#include <vector>

namespace velmarine::testing {

// Amplitude of one frequency in samples[from, to) by the Goertzel algorithm:
// a full-scale sine at that frequency gives about 1.
double toneAmplitude(const std::vector<float> &samples, double frequency, double rate, std::size_t from = 0,
                     std::size_t to = static_cast<std::size_t>(-1));

}  // namespace velmarine::testing

/*
 * Measures how strong one frequency is in a range of samples, in one pass that keeps only the last
 * two values of a recurrence.
 */
#include "tests/host/recorder/tone_meter.h"

#include <algorithm>
#include <cmath>

namespace velmarine::testing {

double toneAmplitude(const std::vector<float> &samples, double frequency, double rate, std::size_t from, std::size_t to)
{
    to = std::min(to, samples.size());
    if (from >= to)
        return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N samples gives a magnitude near A * N / 2, so 2 / N brings back
    // A. Rounding can take power just below zero, where sqrt would give NaN.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

}  // namespace velmarine::testing

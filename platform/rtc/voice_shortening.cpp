#include "platform/rtc/voice_shortening.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmarine::rtc {

int VoiceShortening::shorten(float *samples, int count, int most)
{
    const int longest = std::min(most, count - 2 * kOverlap);
    if (longest < kShortest)
        return 0;
    // The gap whose end looks most like the start: a whole number of the
    // voice's periods; of equally good ones, the longest, to catch up sooner.
    // Silence matches anywhere.
    int gap = longest;
    double best = -2;
    for (int lag = longest; lag >= kShortest; --lag) {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i < kOverlap; ++i) {
            const double a = samples[i];
            const double b = samples[i + lag];
            xy += a * b;
            xx += a * a;
            yy += b * b;
        }
        const double match = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 1.0;
        if (match > best + 1e-6) {
            best = match;
            gap = lag;
        }
    }
    for (int i = 0; i < kOverlap; ++i) {
        const float w = (float(i) + 0.5f) / float(kOverlap);
        samples[i] = samples[i] * (1 - w) + samples[i + gap] * w;
    }
    std::memmove(samples + kOverlap, samples + kOverlap + gap, std::size_t(count - kOverlap - gap) * sizeof(float));
    return gap;
}

}  // namespace velmarine::rtc

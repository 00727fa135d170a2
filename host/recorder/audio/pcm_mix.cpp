/*
 * Adds two signals sample by sample, limits each sum to full scale and scales it to 16 bits.
 */
#include "host/recorder/audio/pcm_mix.h"

#include <algorithm>
#include <cmath>

namespace velmarine::host {

std::vector<std::int16_t> mixToPcm16(const std::vector<float> &a, const std::vector<float> &b)
{
    // Sized to the shorter input, so 480 and 441 samples give 441 and neither index runs past its
    // end.
    std::vector<std::int16_t> out(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A NaN has no 16-bit value.
        const float sum = std::isnan(a[i] + b[i]) ? 0.0f : a[i] + b[i];
        // Symmetric: -1.5 gives -32767, never -32768.
        const float scaled = sum >= 1.0f ? 32767.0f : std::max(sum, -1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(scaled);
    }
    return out;
}

}  // namespace velmarine::host

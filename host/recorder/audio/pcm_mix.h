#pragma once

#include <cstdint>
#include <vector>

namespace velmarine::host {

// Adds two equally long float signals and converts the sum to 16 bits in the
// symmetric range -32767..32767 (0.5 gives 16383); a NaN sum is silence.
std::vector<std::int16_t> mixToPcm16(const std::vector<float> &a, const std::vector<float> &b);

}  // namespace velmarine::host

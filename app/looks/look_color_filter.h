#pragma once

#include "app/core/color_matrix.h"

namespace velmarine::looks {

class LookSettings;

// The colour matrix of a look: contrast about mid-grey, brightness and exposure
// as a lift, warmth as a red/blue (and a little green) gain, and beauty as a
// softer gain with a lift and a red glow. Diagonal plus one offset; alpha kept.
core::ColorMatrix lookColorFilter(const LookSettings &look);

}  // namespace velmarine::looks

#pragma once

namespace velmarine::host::segmentation {

// Whether the segmentation layers run their AVX2+FMA paths: the CPU has both,
// and they have not been turned off. Each layer keeps a plain C++ path for
// other CPUs, with the same results.
bool vectorCodeEnabled();

// Turns the vector paths off (or back on where the CPU has them), so that the
// plain paths can be checked on a CPU that would never take them.
void setVectorCodeEnabled(bool enabled);

}  // namespace velmarine::host::segmentation

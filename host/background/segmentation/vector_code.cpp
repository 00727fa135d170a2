/*
 * Holds one process-wide switch for the vector paths, set from CPU detection on first use. Turning
 * it on is masked by the same detection, so it stays off without AVX2 and FMA.
 */
#include "host/background/segmentation/vector_code.h"

#include <atomic>

namespace velmarine::host::segmentation {

namespace {

bool cpuHasAvx2Fma()
{
#if defined(__x86_64__) && defined(__GNUC__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

std::atomic<bool> &enabled()
{
    static std::atomic<bool> flag{cpuHasAvx2Fma()};
    return flag;
}

}  // namespace

bool vectorCodeEnabled()
{
    // Relaxed order is enough, as the flag publishes no other data.
    return enabled().load(std::memory_order_relaxed);
}

void setVectorCodeEnabled(bool on)
{
    enabled().store(on && cpuHasAvx2Fma(), std::memory_order_relaxed);
}

}  // namespace velmarine::host::segmentation

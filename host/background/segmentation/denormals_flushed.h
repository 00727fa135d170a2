#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace velmarine::host::segmentation {

// Treats subnormal floats as zero on this thread while it lives, then puts
// the thread's previous mode back. On a real photo many of the networks'
// small activations fall below FLT_MIN, and x86 cores take a slow assist
// for every subnormal operand: the landscape model took 11.6 ms per mask
// with them and 7.3 ms without, with no visible change in the mask. OpenCV's
// worker threads (TBB) take the calling thread's mode, so a parallel forward
// is covered too. Elsewhere than x86 the mode is left alone.
class DenormalsFlushed
{
public:
    DenormalsFlushed();
    ~DenormalsFlushed();
    DenormalsFlushed(const DenormalsFlushed &) = delete;
    DenormalsFlushed &operator=(const DenormalsFlushed &) = delete;

private:
    unsigned m_saved = 0;
};

#if defined(__SSE__)
// Flush-to-zero (bit 15) for results, denormals-are-zero (bit 6) for operands.
inline DenormalsFlushed::DenormalsFlushed()
    : m_saved(_mm_getcsr())
{
    _mm_setcsr(m_saved | 0x8040u);
}
inline DenormalsFlushed::~DenormalsFlushed()
{
    _mm_setcsr(m_saved);
}
#else
inline DenormalsFlushed::DenormalsFlushed() = default;
inline DenormalsFlushed::~DenormalsFlushed() = default;
#endif

}  // namespace velmarine::host::segmentation

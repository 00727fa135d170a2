/*
 * Computes x * clamp(x + 3, 0, 6) / 6 over a run of floats, eight at a time on x86-64 when
 * vectorCodeEnabled() says so and one at a time otherwise. apply() is what the base class calls
 * from both forward() and forwardSlice(). src and dst may be the same array, as each value is
 * loaded before its result is stored, but they must not overlap at an offset.
 */
#include "host/background/segmentation/hard_swish_layer.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/background/segmentation/layer_type.h"
#include "host/background/segmentation/vector_code.h"

namespace velmarine::host::segmentation {

namespace {

constexpr float kSixth = 1.0f / 6.0f;

void hardSwishPlain(const float *src, float *dst, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = src[i] * std::min(std::max(src[i] + 3.0f, 0.0f), 6.0f) * kSixth;
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void hardSwishAvx2(const float *src, float *dst, std::size_t count)
{
    const __m256 three = _mm256_set1_ps(3.0f), six = _mm256_set1_ps(6.0f), zero = _mm256_setzero_ps();
    const __m256 sixth = _mm256_set1_ps(kSixth);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 x = _mm256_loadu_ps(src + i);
        const __m256 gate = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(x, three), zero), six);
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_mul_ps(x, gate), sixth));
    }
    // The count % 8 values left over: for 19 values the loop covers 0 to 15 and this call does 16
    // to 18.
    hardSwishPlain(src + i, dst + i, count - i);
}

#endif

void hardSwish(const float *src, float *dst, std::size_t count)
{
#if defined(__x86_64__)
    if (vectorCodeEnabled())
        return hardSwishAvx2(src, dst, count);
#endif
    hardSwishPlain(src, dst, count);
}

}  // namespace

void HardSwishLayer::registerType()
{
    registerLayerType<HardSwishLayer>();
}

HardSwishLayer::HardSwishLayer(const cv::dnn::LayerParams &params)
    : ElementwiseActivationLayer(params)
{
}

void HardSwishLayer::apply(const float *src, float *dst, std::size_t count) const
{
    hardSwish(src, dst, count);
}

}  // namespace velmarine::host::segmentation

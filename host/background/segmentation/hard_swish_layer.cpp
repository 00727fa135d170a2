#include "host/background/segmentation/hard_swish_layer.h"

#include <algorithm>
#include <mutex>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/background/segmentation/vector_code.h"

namespace velmarine::host::segmentation {

namespace {

cv::Ptr<cv::dnn::Layer> create(cv::dnn::LayerParams &params)
{
    return cv::makePtr<HardSwishLayer>(params);
}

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
    static std::once_flag once;
    std::call_once(once, [] { cv::dnn::LayerFactory::registerLayer(kType, create); });
}

HardSwishLayer::HardSwishLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
}

bool HardSwishLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                     std::vector<cv::dnn::MatShape> &outputs, std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 1);
    outputs = inputs;
    // May run in place.
    return true;
}

void HardSwishLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                             cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs[0].type() == CV_32F && inputs[0].isContinuous() && outputs[0].isContinuous()
              && inputs[0].total() == outputs[0].total());
    hardSwish(inputs[0].ptr<float>(), outputs[0].ptr<float>(), inputs[0].total());
}

void HardSwishLayer::forwardSlice(const float *src, float *dst, int len, size_t planeSize, int cn0, int cn1) const
{
    // OpenCV's convolution hands its last, empty stripes over with a negative length.
    if (len <= 0)
        return;
    for (int c = cn0; c < cn1; ++c, src += planeSize, dst += planeSize)
        hardSwish(src, dst, std::size_t(len));
}

}  // namespace velmarine::host::segmentation

/*
 * Convolves each channel with its own square kernel. The constructor unpacks the stride, padding
 * mode, weights and bias; forward copies one channel at a time into a zero-bordered buffer, and
 * filterRows runs the kernel over it with either AVX2 or plain code. Vertical stride is applied
 * while filtering, horizontal stride afterwards by picking columns. Results pass through a scratch
 * buffer unless the output rows can take whole vectors directly, and an activation attached
 * through setActivation runs last on each batch item.
 */
#include "host/background/segmentation/depthwise_conv_layer.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/background/segmentation/layer_type.h"
#include "host/background/segmentation/vector_code.h"

namespace velmarine::host::segmentation {

namespace {

// One channel's filter over its zero-bordered copy. `padded` has rows of
// `stride` floats; output rows go to `out` (rows of `outStride`), `width`
// stride-1 results each: with a horizontal stride of 2 the caller keeps every
// second one, which keeps the loads contiguous. The vector path writes up to
// the next multiple of 8 results and reads that far: the rows carry the slack.
struct Filter
{
    const float *padded;
    int stride;
    // k * k weights, row after row.
    const float *kernel;
    int k;
    float bias;
    int rowStep;  // vertical stride: padded rows between two output rows
};

// The reference for the vector path: the same sums one value at a time, without reading or writing
// past `width`. Fused multiply-adds round once where this may round twice, so last digits can
// differ between the two.
void filterRowsPlain(const Filter &f, int firstRow, int count, float *out, int outStride, int width)
{
    for (int r = 0; r < count; ++r) {
        const int top = (firstRow + r) * f.rowStep;
        float *row = out + std::size_t(r) * std::size_t(outStride);
        for (int x = 0; x < width; ++x) {
            float sum = f.bias;
            for (int ky = 0; ky < f.k; ++ky) {
                const float *in = f.padded + std::size_t(top + ky) * std::size_t(f.stride) + std::size_t(x);
                for (int kx = 0; kx < f.k; ++kx)
                    sum += f.kernel[ky * f.k + kx] * in[kx];
            }
            row[x] = sum;
        }
    }
}

#if defined(__x86_64__)
// Rows output rows at once: their sums are independent, so the FMAs overlap
// instead of each waiting for the one before (one row alone ran at a quarter
// of the speed).
template<int Rows>
__attribute__((target("avx2,fma"))) void filterRowBlockAvx2(const Filter &f, int firstRow, float *out, int outStride,
                                                            int width)
{
    // Each pass makes eight neighbouring results per row, so a width of 13 writes 16. Loads and
    // stores are the unaligned kind because x + kx can start at any float.
    for (int x = 0; x < width; x += 8) {
        __m256 sum[Rows];
#pragma GCC unroll 4
        for (int r = 0; r < Rows; ++r)
            sum[r] = _mm256_set1_ps(f.bias);
        for (int ky = 0; ky < f.k; ++ky) {
            const float *in[Rows];
#pragma GCC unroll 4
            for (int r = 0; r < Rows; ++r)
                in[r] = f.padded + std::size_t((firstRow + r) * f.rowStep + ky) * std::size_t(f.stride)
                    + std::size_t(x);
            for (int kx = 0; kx < f.k; ++kx) {
                // One weight is spread over all eight lanes and shared by the rows, so lane i
                // gathers the window that starts at column x + i.
                const __m256 w = _mm256_broadcast_ss(f.kernel + ky * f.k + kx);
#pragma GCC unroll 4
                for (int r = 0; r < Rows; ++r)
                    sum[r] = _mm256_fmadd_ps(w, _mm256_loadu_ps(in[r] + kx), sum[r]);
            }
        }
#pragma GCC unroll 4
        for (int r = 0; r < Rows; ++r)
            _mm256_storeu_ps(out + std::size_t(r) * std::size_t(outStride) + std::size_t(x), sum[r]);
    }
}

__attribute__((target("avx2,fma"))) void filterRowsAvx2(const Filter &f, int firstRow, int count, float *out,
                                                        int outStride, int width)
{
    // Takes the largest blocks first: 7 rows run as 4, 2 and 1. firstRow + r counts output rows;
    // the block itself multiplies by rowStep to find the input.
    int r = 0;
    for (; r + 4 <= count; r += 4)
        filterRowBlockAvx2<4>(f, firstRow + r, out + std::size_t(r) * std::size_t(outStride), outStride, width);
    for (; r + 2 <= count; r += 2)
        filterRowBlockAvx2<2>(f, firstRow + r, out + std::size_t(r) * std::size_t(outStride), outStride, width);
    for (; r < count; ++r)
        filterRowBlockAvx2<1>(f, firstRow + r, out + std::size_t(r) * std::size_t(outStride), outStride, width);
}

#endif

void filterRows(const Filter &f, int count, float *out, int outStride, int width)
{
#if defined(__x86_64__)
    // The AVX2 functions are compiled for that instruction set whatever the rest of the build
    // targets, so they may be entered only behind this check.
    if (vectorCodeEnabled())
        return filterRowsAvx2(f, 0, count, out, outStride, width);
#endif
    filterRowsPlain(f, 0, count, out, outStride, width);
}

constexpr int kLanes = 8;

int roundUp(int n)
{
    return (n + kLanes - 1) / kLanes * kLanes;
}

}  // namespace

void DepthwiseConvLayer::registerType()
{
    registerLayerType<DepthwiseConvLayer>();
}

DepthwiseConvLayer::DepthwiseConvLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
    m_kernel = params.get<int>("kernel_h");
    CV_Assert(params.get<int>("kernel_w") == m_kernel && m_kernel > 0);
    m_strideH = params.get<int>("stride_h", 1);
    m_strideW = params.get<int>("stride_w", 1);
    CV_Assert(m_strideH > 0 && m_strideW > 0);
    const cv::String padMode = params.get<cv::String>("pad_mode", "SAME");
    CV_Assert(padMode == "SAME" || padMode == "VALID");
    m_same = padMode == "SAME";
    CV_Assert(!blobs.empty() && blobs[0].dims == 4 && blobs[0].size[1] == 1 && blobs[0].size[2] == m_kernel
              && blobs[0].size[3] == m_kernel);
    const int channels = blobs[0].size[0];
    // One row per channel, so ptr<float>(c) gives that channel's whole kernel. Only the header
    // changes; the values stay in the blob.
    m_weights = blobs[0].reshape(1, channels);
    // The zeros stand in when no bias blob is given.
    m_bias.assign(std::size_t(channels), 0.0f);
    if (blobs.size() > 1) {
        CV_Assert(int(blobs[1].total()) == channels);
        std::memcpy(m_bias.data(), blobs[1].ptr<float>(), m_bias.size() * sizeof(float));
    }
}

int DepthwiseConvLayer::outputSize(int input, int stride) const
{
    // SAME depends on the stride alone: 7 inputs at stride 2 give 4. VALID counts only windows
    // that fit: 7 inputs, kernel 3, stride 2 give 4 / 2 + 1 = 3.
    return m_same ? (input + stride - 1) / stride : (input - m_kernel) / stride + 1;
}

bool DepthwiseConvLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                         std::vector<cv::dnn::MatShape> &outputs,
                                         std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 1 && inputs[0].size() == 4 && inputs[0][1] == m_weights.rows);
    const cv::dnn::MatShape &in = inputs[0];
    const int height = outputSize(in[2], m_strideH), width = outputSize(in[3], m_strideW);
    CV_Assert(height > 0 && width > 0);
    outputs.assign(1, cv::dnn::MatShape{in[0], in[1], height, width});
    return false;
}

// Returning true tells OpenCV that this layer applies the activation itself, so forward has to run
// it. An empty pointer drops the earlier one and returns false.
bool DepthwiseConvLayer::setActivation(const cv::Ptr<cv::dnn::ActivationLayer> &activation)
{
    m_activation = activation;
    return !activation.empty();
}

void DepthwiseConvLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                                 cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs[0].type() == CV_32F && outputs[0].type() == CV_32F);
    const cv::Mat &in = inputs[0];
    cv::Mat &out = outputs[0];
    const int batch = in.size[0], channels = in.size[1], height = in.size[2], width = in.size[3];
    const int outHeight = out.size[2], outWidth = out.size[3];

    // SAME pads as TensorFlow does: the odd pixel goes after.
    const int paddedHeight = (outHeight - 1) * m_strideH + m_kernel;
    const int paddedWidth = (outWidth - 1) * m_strideW + m_kernel;
    // Width 8, kernel 3 and stride 2 give 4 outputs and a padded width of 9: one extra column, and
    // 1 / 2 = 0 puts it on the right. With a stride above the kernel size the padded size can fall
    // below the input, hence the clamp to 0.
    const int top = m_same ? std::max(paddedHeight - height, 0) / 2 : 0;
    const int left = m_same ? std::max(paddedWidth - width, 0) / 2 : 0;
    // VALID may leave input rows and columns past the last window unread.
    const int rows = std::min(height, paddedHeight - top), cols = std::min(width, paddedWidth - left);
    // Stride-1 results per row, and the padded row's width with the slack
    // the vector path reads past them.
    const int dense = roundUp(paddedWidth - m_kernel + 1);
    // A padded width of 9 with kernel 3 has 7 dense results, rounded up to 8; the last load then
    // ends at column 8 + 3 - 2 = 9, the last of these 10.
    const int rowStride = dense + m_kernel - 1;
    // Zeroed once per call, not per channel: each channel overwrites the same inner rectangle, so
    // the border stays zero throughout.
    m_padded.assign(std::size_t(paddedHeight) * std::size_t(rowStride), 0.0f);
    m_rows.resize(std::size_t(outHeight) * std::size_t(dense));

    const std::size_t inPlane = std::size_t(height) * std::size_t(width);
    const std::size_t outPlane = std::size_t(outHeight) * std::size_t(outWidth);
    for (int n = 0; n < batch; ++n) {
        for (int c = 0; c < channels; ++c) {
            const float *source = in.ptr<float>() + (std::size_t(n) * channels + c) * inPlane;
            for (int y = 0; y < rows; ++y)
                std::memcpy(&m_padded[std::size_t(y + top) * std::size_t(rowStride) + std::size_t(left)],
                            source + std::size_t(y) * std::size_t(width), std::size_t(cols) * sizeof(float));
            const Filter filter{m_padded.data(),        rowStride, m_weights.ptr<float>(c), m_kernel,
                                m_bias[std::size_t(c)], m_strideH};
            float *target = out.ptr<float>() + (std::size_t(n) * channels + c) * outPlane;
            // Direct output is possible only when the row length is a multiple of 8. A row of 13
            // would have three extra values written into the next row, or past the end of the blob
            // after the last one.
            if (m_strideW == 1 && outWidth == dense) {
                filterRows(filter, outHeight, target, outWidth, outWidth);
                continue;
            }
            filterRows(filter, outHeight, m_rows.data(), dense, dense);
            for (int y = 0; y < outHeight; ++y, target += outWidth) {
                const float *row = &m_rows[std::size_t(y) * std::size_t(dense)];
                if (m_strideW == 1) {
                    std::memcpy(target, row, std::size_t(outWidth) * sizeof(float));
                    continue;
                }
                // The highest index read is (outWidth - 1) * m_strideW, which is paddedWidth -
                // m_kernel and so always below `dense`.
                for (int x = 0; x < outWidth; ++x)
                    target[x] = row[std::size_t(x * m_strideW)];
            }
        }
        // Runs in place once all channels of this batch item are filled; outPlane is the distance
        // from one channel to the next.
        if (m_activation) {
            float *plane = out.ptr<float>() + std::size_t(n) * channels * outPlane;
            m_activation->forwardSlice(plane, plane, int(outPlane), outPlane, 0, channels);
        }
    }
}

}  // namespace velmarine::host::segmentation

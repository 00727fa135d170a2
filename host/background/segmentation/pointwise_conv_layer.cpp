/*
 * Computes a 1x1 convolution as a matrix product, outputs x inputs weights times inputs x pixels
 * values, one image of the batch at a time. forward() describes each image in a Product,
 * multiply() does as many pixels as it can in AVX2 blocks and leaves the rest to the plain loop,
 * and a fused activation then runs over the finished planes in place. The weights and bias are set
 * up in the constructor and only read afterwards.
 */
#include "host/background/segmentation/pointwise_conv_layer.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/background/segmentation/layer_type.h"
#include "host/background/segmentation/vector_code.h"

namespace velmarine::host::segmentation {

namespace {

// out[o][p] = bias[o] + sum over i of weights[o][i] * in[i][p], for the
// pixels first..pixels-1: planes of `plane` floats.
struct Product
{
    const float *in;
    const float *weights;  // outputs x inputs
    const float *bias;
    float *out;
    int inputs;
    int outputs;
    std::size_t plane;
};

// The reference form of the product, and the tail of the vector one: it starts at pixel `first`,
// so 0 does the whole plane and m.plane does nothing.
void multiplyPlain(const Product &m, std::size_t first)
{
    for (int o = 0; o < m.outputs; ++o) {
        const float *w = m.weights + std::size_t(o) * std::size_t(m.inputs);
        float *out = m.out + std::size_t(o) * m.plane;
        for (std::size_t p = first; p < m.plane; ++p) {
            float sum = m.bias[o];
            for (int i = 0; i < m.inputs; ++i)
                sum += w[i] * m.in[std::size_t(i) * m.plane + p];
            out[p] = sum;
        }
    }
}

#if defined(__x86_64__)
// Outputs output channels by Vectors x 8 pixels from p: every input vector
// loaded once feeds all the channels' sums, which are independent, so the
// FMAs overlap.
template<int Outputs, int Vectors>
__attribute__((target("avx2,fma"))) void blockAvx2(const Product &m, int o, std::size_t p)
{
    // At the largest size, 4 outputs by 3 vectors, this takes 12 registers for sums, 3 for x and 1
    // for w: exactly the 16 that AVX2 has. A larger block would spill sums to memory.
    __m256 sum[Outputs][Vectors];
#pragma GCC unroll 4
    for (int r = 0; r < Outputs; ++r)
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v)
            sum[r][v] = _mm256_set1_ps(m.bias[o + r]);
    // Steps from channel to channel at the same pixels, so `in` advances by a whole plane for each
    // input.
    const float *in = m.in + p;
    for (int i = 0; i < m.inputs; ++i, in += m.plane) {
        __m256 x[Vectors];
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v)
            x[v] = _mm256_loadu_ps(in + 8 * v);
#pragma GCC unroll 4
        for (int r = 0; r < Outputs; ++r) {
            const __m256 w = _mm256_broadcast_ss(m.weights + std::size_t(o + r) * std::size_t(m.inputs) + i);
#pragma GCC unroll 4
            for (int v = 0; v < Vectors; ++v)
                sum[r][v] = _mm256_fmadd_ps(w, x[v], sum[r][v]);
        }
    }
#pragma GCC unroll 4
    for (int r = 0; r < Outputs; ++r)
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v)
            _mm256_storeu_ps(m.out + std::size_t(o + r) * m.plane + p + 8 * v, sum[r][v]);
}

template<int Vectors>
__attribute__((target("avx2,fma"))) void columnAvx2(const Product &m, std::size_t p)
{
    int o = 0;
    // Four channels at a time, then singly: 18 outputs take four blocks of 4 and two of 1.
    for (; o + 4 <= m.outputs; o += 4)
        blockAvx2<4, Vectors>(m, o, p);
    for (; o < m.outputs; ++o)
        blockAvx2<1, Vectors>(m, o, p);
}

// Returns the first pixel left to the plain loop.
__attribute__((target("avx2,fma"))) std::size_t multiplyAvx2(const Product &m)
{
    // For a plane of 60 pixels the first loop covers 0 to 47, the second 48 to 55, and 56 is
    // returned for the plain loop to finish 56 to 59.
    std::size_t p = 0;
    for (; p + 24 <= m.plane; p += 24)
        columnAvx2<3>(m, p);
    for (; p + 8 <= m.plane; p += 8)
        columnAvx2<1>(m, p);
    return p;
}

#endif

void multiply(const Product &m)
{
    std::size_t first = 0;
#if defined(__x86_64__)
    if (vectorCodeEnabled())
        first = multiplyAvx2(m);
#endif
    multiplyPlain(m, first);
}

}  // namespace

void PointwiseConvLayer::registerType()
{
    registerLayerType<PointwiseConvLayer>();
}

PointwiseConvLayer::PointwiseConvLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
    CV_Assert(!blobs.empty() && blobs[0].dims == 4 && blobs[0].size[2] == 1 && blobs[0].size[3] == 1);
    const int outputs = blobs[0].size[0];
    // A view of blobs[0], not a copy: row o holds the weights of output o, so rows and cols are
    // the output and input channel counts used below.
    m_weights = blobs[0].reshape(1, outputs);
    m_bias.assign(std::size_t(outputs), 0.0f);
    if (blobs.size() > 1) {
        CV_Assert(int(blobs[1].total()) == outputs);
        std::memcpy(m_bias.data(), blobs[1].ptr<float>(), m_bias.size() * sizeof(float));
    }
}

bool PointwiseConvLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                         std::vector<cv::dnn::MatShape> &outputs,
                                         std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 1 && inputs[0].size() == 4 && inputs[0][1] == m_weights.cols);
    const cv::dnn::MatShape &in = inputs[0];
    outputs.assign(1, cv::dnn::MatShape{in[0], m_weights.rows, in[2], in[3]});
    // No in-place run: every output block reads all the input channels, which earlier blocks would
    // already have overwritten.
    return false;
}

bool PointwiseConvLayer::setActivation(const cv::Ptr<cv::dnn::ActivationLayer> &activation)
{
    m_activation = activation;
    // True tells OpenCV that this layer now applies the activation itself. OpenCV passes an empty
    // pointer to undo a fusion, which clears the member and returns false.
    return !activation.empty();
}

void PointwiseConvLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                                 cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs[0].type() == CV_32F && outputs[0].type() == CV_32F);
    const cv::Mat &in = inputs[0];
    cv::Mat &out = outputs[0];
    const int batch = in.size[0];
    const std::size_t plane = std::size_t(in.size[2]) * std::size_t(in.size[3]);
    // Images lie one after another in both blobs, so image n starts n * channels * plane floats
    // in; the two sides differ in their channel count.
    for (int n = 0; n < batch; ++n) {
        const Product product{in.ptr<float>() + std::size_t(n) * std::size_t(m_weights.cols) * plane,
                              m_weights.ptr<float>(),
                              m_bias.data(),
                              out.ptr<float>() + std::size_t(n) * std::size_t(m_weights.rows) * plane,
                              m_weights.cols,
                              m_weights.rows,
                              plane};
        multiply(product);
        if (m_activation)
            m_activation->forwardSlice(product.out, product.out, int(plane), plane, 0, m_weights.rows);
    }
}

}  // namespace velmarine::host::segmentation

// Our layers against OpenCV's own, one layer per network, on random data, on
// both the vector and the plain paths. For the filters the shapes cover the
// models' maps and the tails of the vector code (widths not a multiple of 8,
// odd heights, strides of 2 with odd inputs, a filter larger than its map).
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/dnn/shape_utils.hpp>

#include <string>
#include <vector>

#include "host/background/segmentation/add_layer.h"
#include "host/background/segmentation/channel_mean_layer.h"
#include "host/background/segmentation/channel_scale_layer.h"
#include "host/background/segmentation/depthwise_conv_layer.h"
#include "host/background/segmentation/hard_swish_layer.h"
#include "host/background/segmentation/logistic_layer.h"
#include "host/background/segmentation/pointwise_conv_layer.h"
#include "tests/host/background/vector_code_scope.h"

using velmarine::host::segmentation::AddLayer;
using velmarine::host::segmentation::ChannelMeanLayer;
using velmarine::host::segmentation::ChannelScaleLayer;
using velmarine::host::segmentation::DepthwiseConvLayer;
using velmarine::host::segmentation::HardSwishLayer;
using velmarine::host::segmentation::LogisticLayer;
using velmarine::host::segmentation::PointwiseConvLayer;

namespace {

struct DepthwiseCase
{
    int channels, height, width, kernel, strideH, strideW;
    const char *padMode;
    bool hardSwish;  // followed by hard swish, which is fused into the filter
};

std::string describe(const DepthwiseCase &c)
{
    return std::to_string(c.channels) + "x" + std::to_string(c.height) + "x" + std::to_string(c.width) + " k"
        + std::to_string(c.kernel) + " s" + std::to_string(c.strideH) + "," + std::to_string(c.strideW) + " "
        + c.padMode + (c.hardSwish ? " +hard swish" : "");
}

cv::Mat random(std::vector<int> shape, float low = -1.0f, float high = 1.0f)
{
    cv::Mat values(int(shape.size()), shape.data(), CV_32F);
    cv::randu(values, low, high);
    return values;
}

cv::Mat forward(cv::dnn::Net net, const cv::Mat &input)
{
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    net.setInput(input);
    return net.forward().clone();
}

// A convolution layer on the input, then hard swish when asked (ours or
// OpenCV's, which each fuse into the convolution before them).
cv::Mat forwardConvolution(cv::dnn::LayerParams conv, bool hardSwish, bool own, const cv::Mat &input)
{
    cv::dnn::Net net;
    net.setInputsNames({"input"});
    const int convId = net.addLayer(conv.name, conv.type, conv);
    net.connect(0, 0, convId, 0);
    if (hardSwish) {
        cv::dnn::LayerParams act;
        act.name = "act";
        act.type = own ? HardSwishLayer::kType : "HardSwish";
        net.connect(convId, 0, net.addLayer(act.name, act.type, act), 0);
    }
    return forward(net, input);
}

// conv (our type or OpenCV's grouped convolution), then the activation if any.
cv::Mat depthwise(const DepthwiseCase &c, bool own, const cv::Mat &input, const cv::Mat &weights, const cv::Mat &bias)
{
    cv::dnn::LayerParams conv;
    conv.name = "conv";
    conv.type = own ? DepthwiseConvLayer::kType : "Convolution";
    conv.set("kernel_h", c.kernel);
    conv.set("kernel_w", c.kernel);
    conv.set("stride_h", c.strideH);
    conv.set("stride_w", c.strideW);
    conv.set("dilation_h", 1);
    conv.set("dilation_w", 1);
    conv.set("pad_mode", c.padMode);
    conv.set("num_output", c.channels);
    conv.set("group", c.channels);
    conv.set("bias_term", true);
    conv.blobs = {weights, bias};
    return forwardConvolution(conv, c.hardSwish, own, input);
}

// One activation layer of the given type.
cv::dnn::Net single(const char *type)
{
    cv::dnn::LayerParams params;
    params.name = "act";
    params.type = type;
    cv::dnn::Net net;
    net.setInputsNames({"input"});
    net.connect(0, 0, net.addLayer(params.name, params.type, params), 0);
    return net;
}

}  // namespace

TEST(SegmentationLayers, DepthwiseFilterMatchesOpenCvsGroupedConvolution)
{
    DepthwiseConvLayer::registerType();
    HardSwishLayer::registerType();
    const DepthwiseCase cases[] = {
        // The models' 5x5 filters.
        {128, 9, 16, 5, 1, 1, "SAME", true},
        {96, 18, 32, 5, 2, 2, "SAME", true},
        // Tails: widths off the vector size, odd heights, odd inputs at stride 2.
        {3, 7, 13, 5, 1, 1, "SAME", false},
        {5, 17, 31, 5, 2, 2, "SAME", true},
        {4, 11, 9, 3, 1, 1, "SAME", false},
        {2, 10, 21, 7, 2, 1, "SAME", false},
        {2, 21, 10, 3, 1, 2, "SAME", true},
        // A filter wider than its map, and a single pixel.
        {6, 3, 4, 5, 1, 1, "SAME", false},
        {8, 1, 1, 5, 2, 2, "SAME", false},
        // VALID: no border; at stride 2 the last input column goes unread.
        {3, 9, 14, 5, 1, 1, "VALID", false},
        {3, 12, 20, 3, 2, 2, "VALID", true},
    };
    cv::theRNG().state = 7;
    for (const bool vector : {true, false})
        for (const DepthwiseCase &c : cases) {
            const VectorCodeScope code(vector);
            SCOPED_TRACE(VectorCodeScope::name(vector) + " " + describe(c));
            const cv::Mat input = random({1, c.channels, c.height, c.width}, -4.0f, 4.0f);
            const cv::Mat weights = random({c.channels, 1, c.kernel, c.kernel});
            const cv::Mat bias = random({1, c.channels});
            const cv::Mat expected = depthwise(c, false, input, weights, bias);
            const cv::Mat actual = depthwise(c, true, input, weights, bias);
            ASSERT_EQ(cv::dnn::shape(actual), cv::dnn::shape(expected));
            EXPECT_LT(cv::norm(actual, expected, cv::NORM_INF), 1e-4);
        }
}

TEST(SegmentationLayers, PointwiseConvolutionMatchesOpenCvs)
{
    PointwiseConvLayer::registerType();
    HardSwishLayer::registerType();
    struct Case
    {
        int inputs, outputs, height, width;
        bool hardSwish;
    };
    const Case cases[] = {
        // The models' shapes: a full-size map, a wide one, a squeeze-and-excite 1x1.
        {16, 16, 72, 128, true},
        {24, 96, 18, 32, false},
        {96, 24, 1, 1, false},
        // Tails: pixels past the last 24 and the last 8, channels past the last 4.
        {5, 7, 3, 11, true},
        {3, 9, 1, 31, false},
        {1, 2, 2, 3, false},
    };
    cv::theRNG().state = 3;
    for (const bool vector : {true, false})
        for (const Case &c : cases) {
            const VectorCodeScope code(vector);
            SCOPED_TRACE(VectorCodeScope::name(vector) + " " + std::to_string(c.inputs) + "->"
                         + std::to_string(c.outputs) + " at " + std::to_string(c.height) + "x"
                         + std::to_string(c.width));
            const cv::Mat input = random({1, c.inputs, c.height, c.width}, -4.0f, 4.0f);
            const cv::Mat weights = random({c.outputs, c.inputs, 1, 1});
            const cv::Mat bias = random({1, c.outputs});
            cv::Mat results[2];
            for (int own = 0; own < 2; ++own) {
                cv::dnn::LayerParams conv;
                conv.name = "conv";
                conv.type = own ? PointwiseConvLayer::kType : "Convolution";
                conv.set("kernel_h", 1);
                conv.set("kernel_w", 1);
                conv.set("num_output", c.outputs);
                conv.set("bias_term", true);
                conv.blobs = {weights, bias};
                results[own] = forwardConvolution(conv, c.hardSwish, own, input);
            }
            ASSERT_EQ(cv::dnn::shape(results[1]), cv::dnn::shape(results[0]));
            EXPECT_LT(cv::norm(results[1], results[0], cv::NORM_INF), 1e-4);
        }
}

TEST(SegmentationLayers, HardSwishMatchesItsDefinition)
{
    HardSwishLayer::registerType();
    // x * relu6(x + 3) / 6 at and around its bends; 9 values: one vector and a tail.
    const float x[] = {-5.0f, -3.0f, -1.5f, 0.0f, 1.0f, 3.0f, 4.5f, -0.25f, 2.0f};
    const float y[] = {0.0f, 0.0f, -0.375f, 0.0f, 2.0f / 3.0f, 3.0f, 4.5f, -0.25f * 2.75f / 6.0f, 5.0f / 3.0f};
    const int shape[] = {1, 1, 1, 9};
    for (const bool vector : {true, false}) {
        const VectorCodeScope code(vector);
        const cv::Mat out = forward(single(HardSwishLayer::kType), cv::Mat(4, shape, CV_32F, const_cast<float *>(x)));
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(out.ptr<float>()[i], y[i], 1e-6) << VectorCodeScope::name(vector) << ", x = " << x[i];
    }
}

// Each of our activations against OpenCV's, both as a layer of its own and
// through forwardSlice, which a convolution calls on its output stripes:
// planes apart (a stripe of each), planes one after another (1x1 maps), and
// the empty stripes OpenCV hands over with a negative length.
TEST(SegmentationLayers, ActivationsMatchOpenCvsOwn)
{
    HardSwishLayer::registerType();
    LogisticLayer::registerType();
    struct Pair
    {
        const char *ours;
        const char *theirs;
    };
    cv::theRNG().state = 11;
    for (const bool vector : {true, false})
        for (const Pair &pair : {Pair{HardSwishLayer::kType, "HardSwish"}, Pair{LogisticLayer::kType, "Sigmoid"}}) {
            const VectorCodeScope code(vector);
            SCOPED_TRACE(VectorCodeScope::name(vector) + " " + pair.ours);
            // Whole blobs, planes of 35 values, and far into both tails of the logistic.
            const cv::Mat blob = random({1, 3, 7, 5}, -8.0f, 8.0f);
            const cv::Mat wide = random({1, 2, 1, 11}, -120.0f, 120.0f);
            for (const cv::Mat &values : {blob, wide})
                EXPECT_LT(
                    cv::norm(forward(single(pair.ours), values), forward(single(pair.theirs), values), cv::NORM_INF),
                    1e-5);

            cv::dnn::LayerParams params;
            const auto ours =
                cv::dnn::LayerFactory::createLayerInstance(pair.ours, params).dynamicCast<cv::dnn::ActivationLayer>();
            ASSERT_FALSE(ours.empty());
            const cv::Mat expected = forward(single(pair.theirs), blob);
            const std::size_t plane = 35;
            struct Slice
            {
                int offset, len, cn0, cn1;
            };
            // 13 values from each of channels 1 and 2; all 105 values as one run of
            // planes; an empty stripe.
            for (const Slice &slice : {Slice{9, 13, 1, 3}, Slice{0, 35, 0, 3}, Slice{30, -5, 0, 3}}) {
                SCOPED_TRACE(slice.offset);
                cv::Mat out = blob.clone();
                const float *src = blob.ptr<float>() + slice.cn0 * plane + std::size_t(slice.offset);
                float *dst = out.ptr<float>() + slice.cn0 * plane + std::size_t(slice.offset);
                ours->forwardSlice(src, dst, slice.len, plane, slice.cn0, slice.cn1);
                for (std::size_t i = 0; i < blob.total(); ++i) {
                    const int channel = int(i / plane), at = int(i % plane) - slice.offset;
                    const bool inside = channel >= slice.cn0 && channel < slice.cn1 && at >= 0 && at < slice.len;
                    const float want = inside ? expected.ptr<float>()[i] : blob.ptr<float>()[i];
                    ASSERT_NEAR(out.ptr<float>()[i], want, 1e-5) << "value " << i;
                }
            }
        }
}

// The squeeze-and-excite steps and the skip connections' sum, on maps whose
// planes are not a multiple of 8 values.
TEST(SegmentationLayers, SumsMeansAndChannelWeightsMatchOpenCvs)
{
    AddLayer::registerType();
    ChannelMeanLayer::registerType();
    ChannelScaleLayer::registerType();
    struct Case
    {
        const char *ours;
        const char *theirs;
        std::vector<int> second;  // shape of the second input; empty for one input
    };
    const Case cases[] = {
        {AddLayer::kType, "Eltwise", {1, 3, 7, 13}},
        {ChannelScaleLayer::kType, "Scale", {1, 3, 1, 1}},
        {ChannelMeanLayer::kType, "Pooling", {}},
    };
    cv::theRNG().state = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ours);
        const cv::Mat a = random({1, 3, 7, 13});
        const cv::Mat b = c.second.empty() ? cv::Mat() : random(c.second);
        cv::Mat results[2];
        for (int own = 0; own < 2; ++own) {
            cv::dnn::LayerParams params;
            params.name = "layer";
            params.type = own ? c.ours : c.theirs;
            params.set("axis", 1);  // Scale: weights per channel
            params.set("bias_term", false);
            params.set("pool", "ave");  // Pooling: over the whole map
            params.set("global_pooling", true);
            cv::dnn::Net net;
            net.setInputsNames(b.empty() ? std::vector<cv::String>{"a"} : std::vector<cv::String>{"a", "b"});
            const int id = net.addLayer(params.name, params.type, params);
            net.connect(0, 0, id, 0);
            if (!b.empty())
                net.connect(0, 1, id, 1);
            net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
            net.setInput(a, "a");
            if (!b.empty())
                net.setInput(b, "b");
            results[own] = net.forward().clone();
        }
        ASSERT_EQ(cv::dnn::shape(results[1]), cv::dnn::shape(results[0]));
        EXPECT_LT(cv::norm(results[1], results[0], cv::NORM_INF), 1e-5);
        EXPECT_GT(cv::norm(results[1], cv::NORM_INF), 0.01) << "not all zero";
    }
}

/*
 * Reduces each channel's map to its average. The shape step accepts only 4-D input with a
 * non-empty map and announces one value per channel; forward then walks the channels as
 * consecutive runs of floats and hands each run to meanOf.
 */
#include "host/background/segmentation/channel_mean_layer.h"

#include "host/background/segmentation/layer_type.h"

namespace velmarine::host::segmentation {

namespace {

float meanOf(const float *values, std::size_t count)
{
    // Eight running sums: independent additions, and less rounding than one.
    float sums[8] = {};
    std::size_t i = 0;
    // Whole groups of eight feed the eight sums: of 19 values, indexes 0 to 15 go here and the
    // last three into sums[0] below. Adding to i, not subtracting from the unsigned count, keeps a
    // count under 8 from wrapping.
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            sums[k] += values[i + std::size_t(k)];
    for (; i < count; ++i)
        sums[0] += values[i];
    float total = 0.0f;
    for (const float sum : sums)
        total += sum;
    return total / float(count);
}

}  // namespace

void ChannelMeanLayer::registerType()
{
    registerLayerType<ChannelMeanLayer>();
}

ChannelMeanLayer::ChannelMeanLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
}

bool ChannelMeanLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                       std::vector<cv::dnn::MatShape> &outputs, std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 1 && inputs[0].size() == 4 && inputs[0][2] > 0 && inputs[0][3] > 0);
    outputs.assign(1, cv::dnn::MatShape{inputs[0][0], inputs[0][1], 1, 1});
    return false;
}

void ChannelMeanLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                               cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    const cv::Mat &in = inputs[0];
    // The pointer steps below assume channels that lie back to back without gaps.
    CV_Assert(in.type() == CV_32F && in.isContinuous());
    const std::size_t planes = std::size_t(in.size[0]) * std::size_t(in.size[1]);
    const std::size_t plane = std::size_t(in.size[2]) * std::size_t(in.size[3]);
    float *out = outputs[0].ptr<float>();
    for (std::size_t c = 0; c < planes; ++c)
        out[c] = meanOf(in.ptr<float>() + c * plane, plane);
}

}  // namespace velmarine::host::segmentation

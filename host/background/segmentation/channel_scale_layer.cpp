/*
 * Multiplies each channel's map by its own weight. The shape step checks that there is one weight
 * per batch item and channel and gives the output the map's shape; forward then scales one plane
 * at a time, pairing plane c with weight c.
 */
#include "host/background/segmentation/channel_scale_layer.h"

#include "host/background/segmentation/layer_type.h"

namespace velmarine::host::segmentation {

void ChannelScaleLayer::registerType()
{
    registerLayerType<ChannelScaleLayer>();
}

ChannelScaleLayer::ChannelScaleLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
}

bool ChannelScaleLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                        std::vector<cv::dnn::MatShape> &outputs, std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 2 && inputs[0].size() == 4 && inputs[1].size() == 4);
    CV_Assert(inputs[1][0] == inputs[0][0] && inputs[1][1] == inputs[0][1] && inputs[1][2] == 1 && inputs[1][3] == 1);
    outputs.assign(1, inputs[0]);
    // May run in place over the map.
    return true;
}

void ChannelScaleLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                                cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    const cv::Mat &map = inputs[0];
    // Planes are found by pointer offsets, so neither blob may have gaps between rows.
    CV_Assert(map.type() == CV_32F && map.isContinuous() && outputs[0].isContinuous());
    const std::size_t planes = std::size_t(map.size[0]) * std::size_t(map.size[1]);
    const std::size_t plane = std::size_t(map.size[2]) * std::size_t(map.size[3]);
    const float *weights = inputs[1].ptr<float>();
    for (std::size_t c = 0; c < planes; ++c) {
        const cv::Mat in(1, int(plane), CV_32F, const_cast<float *>(map.ptr<float>() + c * plane));
        // A header over the output's own memory: its size and type fit, so convertTo fills it
        // without reallocating. The result therefore lands in the output blob, also when that is
        // the map itself.
        cv::Mat out(1, int(plane), CV_32F, outputs[0].ptr<float>() + c * plane);
        // convertTo's scaling is vector code; a plain loop here was not.
        in.convertTo(out, CV_32F, double(weights[c]));
    }
}

}  // namespace velmarine::host::segmentation

#pragma once

#include <opencv2/dnn.hpp>

#include <vector>

namespace velmarine::host::segmentation {

// The mean of each channel's whole map, [N, C, H, W] to [N, C, 1, 1], as an
// OpenCV dnn layer (the squeeze of the models' squeeze-and-excite blocks).
// OpenCV 4.6's global pooling took 0.15 ms on a 16-channel 128x72 map, several
// times a plain sum.
class ChannelMeanLayer : public cv::dnn::Layer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineChannelMean";
    static void registerType();

    explicit ChannelMeanLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;
};

}  // namespace velmarine::host::segmentation

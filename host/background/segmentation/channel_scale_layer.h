#pragma once

#include <opencv2/dnn.hpp>

#include <vector>

namespace velmarine::host::segmentation {

// Each channel's map times that channel's weight: inputs [N, C, H, W] and
// [N, C, 1, 1] (the excite of the squeeze-and-excite blocks), as an OpenCV dnn
// layer. OpenCV 4.6's "Scale" with a second input took 0.3 ms per landscape
// mask over the models' eleven blocks.
class ChannelScaleLayer : public cv::dnn::Layer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineChannelScale";
    static void registerType();

    explicit ChannelScaleLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;
};

}  // namespace velmarine::host::segmentation

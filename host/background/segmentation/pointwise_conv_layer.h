#pragma once

#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>

#include <vector>

namespace velmarine::host::segmentation {

// A 1x1 convolution with stride 1 (every output channel a weighted sum of the
// input channels at the same pixel) as an OpenCV dnn layer. The models'
// pointwise convolutions have few channels (8 to 128) over many pixels, where
// OpenCV 4.6 reaches a fifth of what a small matrix product in vector code
// does: 0.25 ms for 16 to 16 channels at 128x72 against about 0.05. An
// activation that follows is fused into it.
//
// Parameters as for OpenCV's "Convolution": blobs {weights [O, I, 1, 1],
// bias [1, O]}.
class PointwiseConvLayer : public cv::dnn::Layer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarinePointwiseConv";
    static void registerType();

    explicit PointwiseConvLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    bool setActivation(const cv::Ptr<cv::dnn::ActivationLayer> &activation) override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;

private:
    cv::Mat m_weights;  // O x I
    std::vector<float> m_bias;
    cv::Ptr<cv::dnn::ActivationLayer> m_activation;
};

}  // namespace velmarine::host::segmentation

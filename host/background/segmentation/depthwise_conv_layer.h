#pragma once

#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>

#include <vector>

namespace velmarine::host::segmentation {

// A depthwise convolution (one KxK filter per channel, dilation 1) as an
// OpenCV dnn layer. OpenCV 4.6 has a fast path for 3x3 filters only and runs
// the 5x5 ones as one small matrix product per channel: 0.3-0.4 ms each on the
// landscape model's 9x16 maps, where this layer takes a few microseconds.
// An activation that follows is fused into it, as OpenCV does for its own
// convolutions.
//
// Parameters as for OpenCV's "Convolution": kernel_h/_w (equal), stride_h/_w,
// pad_mode "SAME" or "VALID", blobs {weights [C, 1, K, K], bias [1, C]}.
class DepthwiseConvLayer : public cv::dnn::Layer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineDepthwiseConv";
    static void registerType();

    explicit DepthwiseConvLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    bool setActivation(const cv::Ptr<cv::dnn::ActivationLayer> &activation) override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;

private:
    int outputSize(int input, int stride) const;

    int m_kernel = 0;
    int m_strideH = 1;
    int m_strideW = 1;
    bool m_same = true;
    cv::Mat m_weights;  // C x K*K
    std::vector<float> m_bias;
    cv::Ptr<cv::dnn::ActivationLayer> m_activation;
    std::vector<float> m_padded;  // one channel with its zero border
    std::vector<float> m_rows;    // one channel's stride-1 results
};

}  // namespace velmarine::host::segmentation

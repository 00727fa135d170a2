#pragma once

#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>

#include <vector>

namespace velmarine::host::segmentation {

// The logistic function 1 / (1 + e^-x) as an OpenCV dnn activation, on
// OpenCV's vector exp. OpenCV 4.6's "Sigmoid" took 0.2-0.3 ms over the
// landscape model's 256x144 output, about ten times this.
class LogisticLayer : public cv::dnn::ActivationLayer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineLogistic";
    static void registerType();

    explicit LogisticLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;
    // len values from each of the planes cn0..cn1, planeSize apart.
    void forwardSlice(const float *src, float *dst, int len, size_t planeSize, int cn0, int cn1) const override;
};

}  // namespace velmarine::host::segmentation

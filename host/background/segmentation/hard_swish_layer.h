#pragma once

#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>

namespace velmarine::host::segmentation {

// Hard swish, x * relu6(x + 3) / 6, as an OpenCV dnn activation. OpenCV 4.6's
// own takes about 2 ns per value, a millisecond per landscape mask over the
// models' large early maps; this one is vector code. Being an activation, it
// is fused into the convolution before it, which then calls forwardSlice on
// its output.
class HardSwishLayer : public cv::dnn::ActivationLayer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineHardSwish";
    static void registerType();

    explicit HardSwishLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;
    // len values from each of the planes cn0..cn1, planeSize apart.
    void forwardSlice(const float *src, float *dst, int len, size_t planeSize, int cn0, int cn1) const override;
};

}  // namespace velmarine::host::segmentation

#pragma once

#include <opencv2/dnn.hpp>

#include <vector>

namespace velmarine::host::segmentation {

// The sum of two blobs of one shape, as an OpenCV dnn layer. OpenCV 4.6's
// "Eltwise" sum took about 2 ns per value (0.15-0.25 ms for each of the
// landscape model's full-size skip connections); cv::add is vector code.
class AddLayer : public cv::dnn::Layer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineAdd";
    static void registerType();

    explicit AddLayer(const cv::dnn::LayerParams &params);

    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;
};

}  // namespace velmarine::host::segmentation

#pragma once

#include <opencv2/dnn.hpp>
#include <opencv2/dnn/all_layers.hpp>

#include <cstddef>
#include <vector>

namespace velmarine::host::segmentation {

// An activation of our own that maps each value on its own, for OpenCV dnn:
// the shapes, the whole-blob forward and the convolution's fused call are the
// same for every such function; a subclass gives the function.
class ElementwiseActivationLayer : public cv::dnn::ActivationLayer
{
public:
    bool getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int requiredOutputs,
                         std::vector<cv::dnn::MatShape> &outputs,
                         std::vector<cv::dnn::MatShape> &internals) const override;
    void forward(cv::InputArrayOfArrays inputs, cv::OutputArrayOfArrays outputs,
                 cv::OutputArrayOfArrays internals) override;
    // len values from each of the planes cn0..cn1, planeSize apart.
    void forwardSlice(const float *src, float *dst, int len, size_t planeSize, int cn0, int cn1) const override;

protected:
    explicit ElementwiseActivationLayer(const cv::dnn::LayerParams &params);

    // dst may be src.
    virtual void apply(const float *src, float *dst, std::size_t count) const = 0;
};

}  // namespace velmarine::host::segmentation

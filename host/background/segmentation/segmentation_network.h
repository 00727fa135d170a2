#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <string>

namespace velmarine::host::segmentation {

class TfliteModel;

// One segmentation model as an OpenCV dnn network, built layer by layer from
// the model's operators (NHWC weights turned to NCHW). It takes an RGB image
// of exactly inputSize() in [0, 1] and gives the person probability per pixel.
// Not thread-safe: one forward at a time.
class SegmentationNetwork
{
public:
    enum class Layers {
        fastest,     // our own layers where OpenCV's are slow (1x1 and 5x5 filters, sums, means, ...)
        opencvOnly,  // OpenCV's layers throughout: the reference for ours
    };

    // Throws TfliteError when the model's graph has a shape this builder does
    // not map (a non-global pool, a constant operand of ADD, ...).
    explicit SegmentationNetwork(const TfliteModel &model, Layers layers = Layers::fastest);

    cv::Size inputSize() const { return m_inputSize; }
    // rgb: CV_32FC3 of inputSize(). Returns CV_32FC1 of inputSize(), 0..1.
    cv::Mat run(const cv::Mat &rgb);

private:
    cv::dnn::Net m_net;
    std::string m_outputName;
    cv::Size m_inputSize;
};

}  // namespace velmarine::host::segmentation

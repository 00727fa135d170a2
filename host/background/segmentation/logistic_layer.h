#pragma once

#include <cstddef>

#include "host/background/segmentation/elementwise_activation_layer.h"

namespace velmarine::host::segmentation {

// The logistic function 1 / (1 + e^-x) as an OpenCV dnn activation, on
// OpenCV's vector exp. OpenCV 4.6's "Sigmoid" took 0.2-0.3 ms over the
// landscape model's 256x144 output, about ten times this.
class LogisticLayer : public ElementwiseActivationLayer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineLogistic";
    static void registerType();

    explicit LogisticLayer(const cv::dnn::LayerParams &params);

protected:
    void apply(const float *src, float *dst, std::size_t count) const override;
};

}  // namespace velmarine::host::segmentation

#pragma once

#include <cstddef>

#include "host/background/segmentation/elementwise_activation_layer.h"

namespace velmarine::host::segmentation {

// Hard swish, x * relu6(x + 3) / 6, as an OpenCV dnn activation. OpenCV 4.6's
// own takes about 2 ns per value, a millisecond per landscape mask over the
// models' large early maps; this one is vector code. Being an activation, it
// is fused into the convolution before it, which then calls forwardSlice on
// its output.
class HardSwishLayer : public ElementwiseActivationLayer
{
public:
    // The type name for cv::dnn::Net::addLayer; registerType() makes it known.
    static constexpr const char *kType = "VelmarineHardSwish";
    static void registerType();

    explicit HardSwishLayer(const cv::dnn::LayerParams &params);

protected:
    void apply(const float *src, float *dst, std::size_t count) const override;
};

}  // namespace velmarine::host::segmentation

#include "host/background/segmentation/logistic_layer.h"

#include "host/background/segmentation/layer_type.h"

namespace velmarine::host::segmentation {

namespace {

void logistic(const float *src, float *dst, std::size_t count)
{
    const cv::Mat in(1, int(count), CV_32F, const_cast<float *>(src));
    cv::Mat out(1, int(count), CV_32F, dst);
    // In place over dst: e^-x, then 1 / (1 + e^-x). Large negative x gives
    // e^-x = inf and so 0, as it should.
    cv::subtract(0.0, in, out);
    cv::exp(out, out);
    cv::add(out, 1.0, out);
    cv::divide(1.0, out, out);
}

}  // namespace

void LogisticLayer::registerType()
{
    registerLayerType<LogisticLayer>();
}

LogisticLayer::LogisticLayer(const cv::dnn::LayerParams &params)
    : ElementwiseActivationLayer(params)
{
}

void LogisticLayer::apply(const float *src, float *dst, std::size_t count) const
{
    logistic(src, dst, count);
}

}  // namespace velmarine::host::segmentation

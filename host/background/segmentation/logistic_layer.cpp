#include "host/background/segmentation/logistic_layer.h"

#include <mutex>

namespace velmarine::host::segmentation {

namespace {

cv::Ptr<cv::dnn::Layer> create(cv::dnn::LayerParams &params)
{
    return cv::makePtr<LogisticLayer>(params);
}

void logistic(const float *src, float *dst, int count)
{
    const cv::Mat in(1, count, CV_32F, const_cast<float *>(src));
    cv::Mat out(1, count, CV_32F, dst);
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
    static std::once_flag once;
    std::call_once(once, [] { cv::dnn::LayerFactory::registerLayer(kType, create); });
}

LogisticLayer::LogisticLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
}

bool LogisticLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                    std::vector<cv::dnn::MatShape> &outputs, std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 1);
    outputs = inputs;
    // May run in place.
    return true;
}

void LogisticLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                            cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs[0].type() == CV_32F && inputs[0].isContinuous() && outputs[0].isContinuous()
              && inputs[0].total() == outputs[0].total());
    logistic(inputs[0].ptr<float>(), outputs[0].ptr<float>(), int(inputs[0].total()));
}

void LogisticLayer::forwardSlice(const float *src, float *dst, int len, size_t planeSize, int cn0, int cn1) const
{
    // OpenCV's convolution hands its last, empty stripes over with a negative length.
    if (len <= 0)
        return;
    // Planes that follow one another (the 1x1 maps of squeeze-and-excite
    // blocks) in one call: a call per single value cost more than OpenCV's layer.
    if (planeSize == std::size_t(len))
        return logistic(src, dst, len * (cn1 - cn0));
    for (int c = cn0; c < cn1; ++c, src += planeSize, dst += planeSize)
        logistic(src, dst, len);
}

}  // namespace velmarine::host::segmentation

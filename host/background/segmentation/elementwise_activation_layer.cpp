#include "host/background/segmentation/elementwise_activation_layer.h"

namespace velmarine::host::segmentation {

ElementwiseActivationLayer::ElementwiseActivationLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
}

bool ElementwiseActivationLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                                                 std::vector<cv::dnn::MatShape> &outputs,
                                                 std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 1);
    outputs = inputs;
    // May run in place.
    return true;
}

void ElementwiseActivationLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr,
                                         cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs[0].type() == CV_32F && inputs[0].isContinuous() && outputs[0].isContinuous()
              && inputs[0].total() == outputs[0].total());
    apply(inputs[0].ptr<float>(), outputs[0].ptr<float>(), inputs[0].total());
}

void ElementwiseActivationLayer::forwardSlice(const float *src, float *dst, int len, size_t planeSize, int cn0,
                                              int cn1) const
{
    // OpenCV's convolution hands its last, empty stripes over with a negative length.
    if (len <= 0)
        return;
    // Planes that follow one another (the 1x1 maps of squeeze-and-excite
    // blocks) in one call: a call per single value cost more than OpenCV's own layers.
    if (planeSize == std::size_t(len))
        return apply(src, dst, std::size_t(len) * std::size_t(cn1 - cn0));
    for (int c = cn0; c < cn1; ++c, src += planeSize, dst += planeSize)
        apply(src, dst, std::size_t(len));
}

}  // namespace velmarine::host::segmentation

/*
 * Registers a dnn layer that adds two float blobs of one shape value by value: the shape step
 * requires equal shapes and passes that shape on, then forward writes the sum straight into the
 * output blob.
 */
#include "host/background/segmentation/add_layer.h"

#include "host/background/segmentation/layer_type.h"

namespace velmarine::host::segmentation {

void AddLayer::registerType()
{
    registerLayerType<AddLayer>();
}

AddLayer::AddLayer(const cv::dnn::LayerParams &params)
{
    setParamsFrom(params);
}

bool AddLayer::getMemoryShapes(const std::vector<cv::dnn::MatShape> &inputs, int,
                               std::vector<cv::dnn::MatShape> &outputs, std::vector<cv::dnn::MatShape> &) const
{
    CV_Assert(inputs.size() == 2 && inputs[0] == inputs[1]);
    outputs.assign(1, inputs[0]);
    return false;
}

void AddLayer::forward(cv::InputArrayOfArrays inputsArr, cv::OutputArrayOfArrays outputsArr, cv::OutputArrayOfArrays)
{
    std::vector<cv::Mat> inputs, outputs;
    inputsArr.getMatVector(inputs);
    outputsArr.getMatVector(outputs);
    CV_Assert(inputs[0].type() == CV_32F && inputs[1].type() == CV_32F);
    // Flat views: cv::add works on 2-D arrays at full speed.
    cv::Mat sum = outputs[0].reshape(1, 1);
    // `sum` is only a header over the output blob; its size and type already fit, so cv::add
    // writes there instead of allocating.
    cv::add(inputs[0].reshape(1, 1), inputs[1].reshape(1, 1), sum);
}

}  // namespace velmarine::host::segmentation

#pragma once

#include <opencv2/dnn.hpp>
#include <opencv2/dnn/layer.hpp>

#include <mutex>

namespace velmarine::host::segmentation {

// Makes a layer of ours known to OpenCV dnn under its kType, once per process:
// cv::dnn::Net::addLayer then builds it from its parameters.
template<class Layer>
void registerLayerType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        cv::dnn::LayerFactory::registerLayer(Layer::kType, [](cv::dnn::LayerParams &params) -> cv::Ptr<cv::dnn::Layer> {
            return cv::makePtr<Layer>(params);
        });
    });
}

}  // namespace velmarine::host::segmentation

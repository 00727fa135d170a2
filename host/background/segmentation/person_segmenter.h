#pragma once

#include <QByteArray>

#include <opencv2/core.hpp>

#include <memory>

#include "host/background/segmentation/segmentation_network.h"

namespace velmarine::host::segmentation {

// Finds the person in an upright camera picture with the two selfie
// segmentation models: the landscape one (256x144) for frames wider than
// tall, the square one (256x256) otherwise, as each is trained for that shape.
// Not thread-safe: the background processor runs it on its own queue.
class PersonSegmenter
{
public:
    // Throws TfliteError when a model cannot be read or mapped.
    PersonSegmenter(const QByteArray &squareModel, const QByteArray &landscapeModel);
    // The two models packaged with the program (Qt resources).
    static std::unique_ptr<PersonSegmenter> fromPackagedModels();

    static bool usesLandscapeModel(cv::Size frame) { return frame.width > frame.height; }

    // upright: 8-bit BGR. Returns the person mask at the picture's size,
    // CV_8UC1, 255 where the person is.
    cv::Mat segment(const cv::Mat &upright);
    // The model's probabilities (CV_32FC1 at the model's input size), for
    // comparing the two models on one picture.
    cv::Mat probabilities(const cv::Mat &upright, bool landscape);

private:
    SegmentationNetwork m_square;
    SegmentationNetwork m_landscape;
    cv::Mat m_rgb;  // reused model input
};

}  // namespace velmarine::host::segmentation

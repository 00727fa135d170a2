/*
 * Turns a BGR picture into a person mask of the same size. segment() chooses the model by the
 * picture's shape, probabilities() scales the picture to that model's input, converts it to RGB
 * floats and runs the network, and segment() makes bytes of the result and scales them back. Both
 * models go through m_rgb, so calls must not overlap.
 */
#include "host/background/segmentation/person_segmenter.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

#include "host/background/segmentation/tflite_model.h"

namespace velmarine::host::segmentation {

namespace {

QByteArray packaged(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        throw TfliteError(std::string("packaged model missing: ") + path);
    return file.readAll();
}

}  // namespace

PersonSegmenter::PersonSegmenter(const QByteArray &squareModel, const QByteArray &landscapeModel)
    : m_square(TfliteModel::read(squareModel))
    , m_landscape(TfliteModel::read(landscapeModel))
{
}

std::unique_ptr<PersonSegmenter> PersonSegmenter::fromPackagedModels()
{
    return std::make_unique<PersonSegmenter>(packaged(":/assets/models/selfie_segmentation.tflite"),
                                             packaged(":/assets/models/selfie_segmentation_landscape.tflite"));
}

cv::Mat PersonSegmenter::probabilities(const cv::Mat &upright, bool landscape)
{
    SegmentationNetwork &network = landscape ? m_landscape : m_square;
    // INTER_LINEAR: a tenth of INTER_AREA's cost at 1280x720, and the model
    // sees no difference at 256 px.
    cv::resize(upright, m_rgb, network.inputSize(), 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(m_rgb, m_rgb, cv::COLOR_BGR2RGB);
    // The models take RGB in [0, 1].
    m_rgb.convertTo(m_rgb, CV_32FC3, 1.0 / 255.0);
    return network.run(m_rgb);
}

cv::Mat PersonSegmenter::segment(const cv::Mat &upright)
{
    const cv::Mat probability = probabilities(upright, usesLandscapeModel(upright.size()));
    cv::Mat mask;
    // convertTo rounds and saturates: 0.2 becomes 51, and anything above 1 stays at 255.
    // Converting before the resize lets it interpolate single bytes at the picture's size instead
    // of floats.
    probability.convertTo(mask, CV_8U, 255.0);
    cv::resize(mask, mask, upright.size(), 0, 0, cv::INTER_LINEAR);
    return mask;
}

}  // namespace velmarine::host::segmentation

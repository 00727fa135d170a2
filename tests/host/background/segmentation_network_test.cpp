#include <gtest/gtest.h>

#include <QFile>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "host/background/segmentation/segmentation_network.h"
#include "host/background/segmentation/tflite_model.h"
#include "tests/host/background/vector_code_scope.h"

using velmarine::host::segmentation::SegmentationNetwork;
using velmarine::host::segmentation::TfliteModel;

namespace {

QByteArray readModel(const char *name)
{
    QFile file(QStringLiteral(VELMARINE_MODELS_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

}  // namespace

// Our layers change only the speed: on a real photo, each model gives the
// same probabilities as with OpenCV's layers throughout, on the vector paths
// and on the plain ones.
TEST(SegmentationNetwork, OwnLayersGiveOpenCvsMask)
{
    const cv::Mat photo = cv::imread(VELMARINE_ASTRONAUT_PNG, cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    for (const char *name : {"selfie_segmentation.tflite", "selfie_segmentation_landscape.tflite"}) {
        SCOPED_TRACE(name);
        const TfliteModel model = TfliteModel::read(readModel(name));
        SegmentationNetwork fastest(model, SegmentationNetwork::Layers::fastest);
        SegmentationNetwork reference(model, SegmentationNetwork::Layers::opencvOnly);
        cv::Mat rgb;
        cv::resize(photo, rgb, fastest.inputSize(), 0, 0, cv::INTER_AREA);
        cv::cvtColor(rgb, rgb, cv::COLOR_BGR2RGB);
        rgb.convertTo(rgb, CV_32FC3, 1.0 / 255.0);
        const cv::Mat expected = reference.run(rgb);
        const cv::Mat actual = fastest.run(rgb);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_LT(cv::norm(actual, expected, cv::NORM_INF), 1e-3);
        {
            const VectorCodeScope plain(false);
            EXPECT_LT(cv::norm(fastest.run(rgb), expected, cv::NORM_INF), 1e-3) << "plain code";
        }
        // Not trivially equal: the photo has both person and background.
        EXPECT_GT(cv::countNonZero(expected > 0.5), int(expected.total() / 5));
        EXPECT_GT(cv::countNonZero(expected < 0.5), int(expected.total() / 5));
    }
}

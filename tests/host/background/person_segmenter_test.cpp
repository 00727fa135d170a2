#include <gtest/gtest.h>

#include <QFile>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "host/background/segmentation/person_segmenter.h"

using velmarine::host::segmentation::PersonSegmenter;

namespace {

QByteArray readModel(const char *name)
{
    QFile file(QStringLiteral(VELMARINE_MODELS_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

PersonSegmenter &segmenter()
{
    static PersonSegmenter shared(readModel("selfie_segmentation.tflite"),
                                  readModel("selfie_segmentation_landscape.tflite"));
    return shared;
}

// The astronaut portrait (512 x 512) shipped with scikit-image's data.
cv::Mat astronaut()
{
    const cv::Mat picture = cv::imread(VELMARINE_ASTRONAUT_PNG, cv::IMREAD_COLOR);
    EXPECT_EQ(picture.size(), cv::Size(512, 512));
    return picture;
}

double meanIn(const cv::Mat &mask, cv::Rect box)
{
    return cv::mean(mask(box))[0];
}

}  // namespace

TEST(PersonSegmenter, PicksTheModelByTheFramesShape)
{
    EXPECT_TRUE(PersonSegmenter::usesLandscapeModel({1280, 720}));
    EXPECT_TRUE(PersonSegmenter::usesLandscapeModel({640, 480}));
    EXPECT_FALSE(PersonSegmenter::usesLandscapeModel({480, 480}));
    EXPECT_FALSE(PersonSegmenter::usesLandscapeModel({480, 640}));
}

TEST(PersonSegmenter, CoversThePersonAndNotTheFlagOrTheWallBehindHer)
{
    const cv::Mat picture = astronaut();
    const cv::Mat mask = segmenter().segment(picture);
    ASSERT_EQ(mask.size(), picture.size());
    ASSERT_EQ(mask.type(), CV_8UC1);
    // Person: her face and the orange suit.
    EXPECT_GT(meanIn(mask, {180, 60, 90, 100}), 220) << "face";
    EXPECT_GT(meanIn(mask, {60, 300, 220, 180}), 200) << "suit";
    // Background: the flag on the left, the wall between her and the shuttle.
    EXPECT_LT(meanIn(mask, {0, 0, 70, 200}), 30) << "flag";
    EXPECT_LT(meanIn(mask, {300, 20, 50, 100}), 30) << "wall";
}

TEST(PersonSegmenter, BothModelsAgreeOnAWidePicture)
{
    // A 16:9 band of the portrait: head, shoulders, flag and shuttle.
    const cv::Mat band = astronaut()(cv::Rect(0, 0, 512, 288)).clone();
    cv::Mat square, landscape;
    cv::resize(segmenter().probabilities(band, false), square, band.size());
    cv::resize(segmenter().probabilities(band, true), landscape, band.size());
    cv::Mat squarePerson = square > 0.5, landscapePerson = landscape > 0.5;
    const double disagree = cv::countNonZero(squarePerson != landscapePerson) / double(band.total());
    const double person = cv::countNonZero(squarePerson & landscapePerson) / double(band.total());
    EXPECT_LT(disagree, 0.08);
    EXPECT_GT(person, 0.2);
}

TEST(PersonSegmenter, LeavesTheThreadsFloatingPointModeAsItWas)
{
#if !defined(__SSE__)
    GTEST_SKIP() << "the mode is only changed on x86";
#else
    // The segmenter flushes subnormals for its own forward only; the queue
    // thread's other work must keep IEEE behaviour.
    // The low six bits are sticky exception flags, which any float work sets.
    const auto mode = [] { return _mm_getcsr() & ~0x3Fu; };
    const unsigned before = mode();
    segmenter().segment(astronaut());
    EXPECT_EQ(mode(), before);
#endif
}

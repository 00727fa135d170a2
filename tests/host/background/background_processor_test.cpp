/*
 * Sends synthetic I420 frames through a BackgroundProcessor and measures the pictures that come
 * out, beside table checks of the blur sigmas and the cover fit. The usual path is to configure a
 * blur or picture, send a frame, wait for the segmentation it started on another thread, then send
 * a second frame that uses the mask. ScriptedSegmenter plays the model, so the tests know in
 * advance which pixels are person. Pixel checks allow a small tolerance, because the trip through
 * I420 rounds colours; only the pass-through test compares bytes exactly.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <mutex>
#include <thread>

#include "host/background/background_processor.h"
#include "tests/host/background/i420_frame.h"

using velmarine::host::BackgroundBlurSigmas;
using velmarine::host::BackgroundProcessor;
using velmarine::host::CoverFit;
using velmarine::test::detailEnergy;
using velmarine::test::I420Frame;
using velmarine::test::meanDifference;

namespace {

// OpenCV's channel order is BGR, so red is the last of the three values.
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kGreen(0, 255, 0);

// The default square of 4 is a multiple of I420's 2x2 chroma blocks, so no block mixes two colours
// and the pattern survives the conversion almost unchanged. At x = 5, y = 0 the sum 5/4 + 0/4 is
// 1, odd, which picks the light colour.
cv::Mat checkerboard(int w, int h, int square = 4)
{
    cv::Mat out(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at<cv::Vec3b>(y, x) = ((x / square + y / square) % 2) ? cv::Vec3b(230, 220, 210)
                                                                      : cv::Vec3b(30, 40, 50);
    return out;
}

// PNG is lossless, so the decoded background has the very colour the test asks for. QByteArray
// copies the bytes, which lets the local vector go.
QByteArray png(const cv::Mat &picture)
{
    std::vector<uchar> bytes;
    cv::imencode(".png", picture, bytes);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

QByteArray solidPng(int w, int h, cv::Scalar colour)
{
    return png(cv::Mat(h, w, CV_8UC3, colour));
}

// A segmenter the test scripts: it answers with `mask` (the left half of
// the picture by default), counts its calls and records the sizes it saw.
struct ScriptedSegmenter
{
    // Guards `answer` and `seen`: the segmentation thread uses both while the test thread may swap
    // the answer or count calls.
    std::mutex lock;
    std::function<cv::Mat(const cv::Mat &)> answer = [](const cv::Mat &upright) {
        // Of a 640 wide picture, columns 0 to 319 become 255 (person) and the rest stay 0
        // (background).
        cv::Mat mask = cv::Mat::zeros(upright.size(), CV_8UC1);
        mask(cv::Rect(0, 0, upright.cols / 2, upright.rows)) = 255;
        return mask;
    };
    std::vector<cv::Size> seen;

    // The returned function keeps `this`, so the segmenter must outlive the processor. The tests
    // declare it first, which destroys it last.
    BackgroundProcessor::Segment function()
    {
        return [this](const cv::Mat &upright) {
            // The answer is copied under the lock but run outside it, so one that blocks does not
            // hold up calls(). The call is recorded beforehand, so an answer that throws is
            // counted too.
            std::function<cv::Mat(const cv::Mat &)> current;
            {
                std::lock_guard guard(lock);
                seen.push_back(upright.size());
                current = answer;
            }
            return current(upright);
        };
    }
    int calls()
    {
        std::lock_guard guard(lock);
        return int(seen.size());
    }
};

// Sends frames of `source` until the processor holds a mask, then one more
// that uses it; returns that last frame's picture.
cv::Mat processWithMask(BackgroundProcessor &processor, const cv::Mat &source, int rotation = 0)
{
    // Two frames are needed because onFrame rewrites the planes in place: the first is rendered
    // before its own mask exists.
    I420Frame first(source, rotation);
    processor.onFrame(first.frame());
    processor.waitForSegmentation();
    I420Frame second(source, rotation);
    processor.onFrame(second.frame());
    return second.toBgr();
}

// Log lines of the background category, captured while the guard lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        // A Qt message handler is a plain function pointer, so the lambda can capture nothing and
        // has to write to a static list. While it is installed, messages of other categories are
        // dropped.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QByteArray(context.category) == "velmarine.background")
                s_lines.append(text);
        });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Shared by all captures, hence cleared in the constructor; two captures alive at once would
    // mix their lines.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

}  // namespace

TEST(BackgroundBlurSigmas, FollowTheFramesLargerSide)
{
    struct Case
    {
        int w, h, blur;
        double fill, background, edge;
    };
    // With L the larger side, fill is L * 0.04, edge L / 200, and background L / 400 at blur 1 or
    // L * 0.015 at blur 2. For L = 640 that is 25.6, 3.2, 1.6 and 9.6. A blur of 5 counts as 2 and
    // one of -1 as 1. For L = 100 the raw 0.25 and 0.5 are raised to the floors.
    const Case cases[] = {
        {640, 480, 1, 25.6, 1.6, 3.2},  {640, 480, 2, 25.6, 9.6, 3.2},   {480, 640, 1, 25.6, 1.6, 3.2},
        {1280, 720, 1, 51.2, 3.2, 6.4}, {1280, 720, 2, 51.2, 19.2, 6.4}, {640, 480, 5, 25.6, 9.6, 3.2},
        {640, 480, -1, 25.6, 1.6, 3.2}, {100, 50, 1, 4.0, 0.5, 1.0},  // the floors of 0.5 and 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " blur " << c.blur);
        const auto s = BackgroundBlurSigmas::of(c.w, c.h, c.blur);
        EXPECT_NEAR(s.fill, c.fill, 1e-9);
        EXPECT_NEAR(s.background, c.background, 1e-9);
        EXPECT_NEAR(s.edge, c.edge, 1e-9);
    }
}

TEST(CoverFit, ScalesThePictureToFillTheFrameCentredAndCutsTheOverflow)
{
    struct Case
    {
        cv::Size picture, frame;
        double scale;
        cv::Size scaled;
        cv::Point cropAt;
    };
    // The scale is the larger of the two side ratios. For 1000x500 on 640x480 these are 0.64 and
    // 0.96, so 0.96 gives 960x480 and (960 - 640) / 2 = 160 columns go on each side. In the last
    // row 1280 * 640 / 720 = 1137.8 becomes 1138, and (1138 - 480) / 2 = 329.
    const Case cases[] = {
        {{1000, 500}, {640, 480}, 0.96, {960, 480}, {160, 0}},
        {{500, 1000}, {640, 480}, 1.28, {640, 1280}, {0, 400}},
        {{1280, 720}, {640, 360}, 0.5, {640, 360}, {0, 0}},
        {{1280, 720}, {480, 640}, 640.0 / 720, {1138, 640}, {329, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " on " << c.frame);
        const CoverFit fit = CoverFit::of(c.picture, c.frame);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_EQ(fit.scaled, c.scaled);
        EXPECT_EQ(fit.crop, cv::Rect(c.cropAt, c.frame));
    }
}

TEST(BackgroundProcessor, PassesFramesThroughUntouchedWithNothingSet)
{
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function());
    // Rotation and timestamp differ from their defaults, so a processor that reset them would be
    // noticed below.
    I420Frame frame(checkerboard(64, 48), 90, 1234);
    const auto before = frame.bytes();
    processor.onFrame(frame.frame());
    EXPECT_EQ(frame.bytes(), before);

    // A picture set and taken back again ("stop") is pass-through as well.
    ASSERT_TRUE(processor.configure(2, solidPng(8, 8, kRed)));
    processor.reset();
    processor.onFrame(frame.frame());
    processor.waitForSegmentation();
    EXPECT_EQ(frame.bytes(), before);
    // Frames that pass through must not start a segmentation either, so no model time is spent
    // while nothing is set.
    EXPECT_EQ(segmenter.calls(), 0);
    EXPECT_EQ(frame.frame().rotation, 90);
    EXPECT_EQ(frame.frame().timestampNs, 1234);
}

TEST(BackgroundProcessor, TheWholeFrameIsBackgroundUntilTheFirstMask)
{
    ScriptedSegmenter segmenter;
    segmenter.answer = [](const cv::Mat &) { return cv::Mat(); };  // never finds anyone
    BackgroundProcessor processor(segmenter.function());
    const cv::Mat source = checkerboard(640, 480);

    ASSERT_TRUE(processor.configure(0, solidPng(100, 100, kRed)));
    I420Frame pictured(source);
    processor.onFrame(pictured.frame());
    EXPECT_LT(meanDifference(pictured.toBgr(), cv::Mat(480, 640, CV_8UC3, kRed)), 3.0);

    // Empty picture bytes with a blur replace the red picture; otherwise the frame below would
    // still come out red.
    ASSERT_TRUE(processor.configure(1, {}));
    I420Frame blurred(source);
    processor.onFrame(blurred.frame());
    // The checkerboard's detail is blurred away, its average colour stays.
    EXPECT_LT(detailEnergy(blurred.toBgr()), detailEnergy(source) / 50);
    const cv::Scalar before = cv::mean(source), after = cv::mean(blurred.toBgr());
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(after[c], before[c], 4.0);
    processor.waitForSegmentation();
    EXPECT_TRUE(processor.currentMask().empty());
}

TEST(BackgroundProcessor, KeepsThePersonAndReplacesTheRest)
{
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function());
    const cv::Mat source = checkerboard(640, 480);
    // The mask changes at column 320. Columns 300 to 339 are left out, because the edge between
    // person and background is softened there (edge sigma 3.2 at this size).
    const cv::Rect person(0, 0, 300, 480), background(340, 0, 300, 480);

    ASSERT_TRUE(processor.configure(0, solidPng(100, 100, kGreen)));
    const cv::Mat pictured = processWithMask(processor, source);
    EXPECT_LT(meanDifference(pictured(person), source(person)), 3.0);
    EXPECT_LT(meanDifference(pictured(background), cv::Mat(480, 300, CV_8UC3, kGreen)), 3.0);

    // The mask from the picture round stays in use across configure(): the first frame after each
    // change already keeps the person.
    for (int blur : {1, 2}) {
        SCOPED_TRACE(blur);
        ASSERT_TRUE(processor.configure(blur, {}));
        I420Frame frame(source);
        processor.onFrame(frame.frame());
        const cv::Mat out = frame.toBgr();
        EXPECT_LT(meanDifference(out(person), source(person)), 3.0);
        EXPECT_LT(detailEnergy(out(background)), detailEnergy(source(background)) / 50);
    }
}

TEST(BackgroundProcessor, ARotatedFrameIsProcessedUprightAndLeavesAsItCame)
{
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function());
    ASSERT_TRUE(processor.configure(0, solidPng(64, 64, kRed)));
    const cv::Mat source = checkerboard(640, 480);

    I420Frame first(source, 90, 42);
    processor.onFrame(first.frame());
    processor.waitForSegmentation();
    ASSERT_EQ(segmenter.calls(), 1);
    // Turned by 90 degrees, the 640x480 buffer is 480x640 upright, and that is the size the
    // segmenter gets. Reading `seen` without the lock is fine here, as the one job has ended.
    EXPECT_EQ(segmenter.seen[0], cv::Size(480, 640));

    I420Frame second(source, 90, 43);
    processor.onFrame(second.frame());
    EXPECT_EQ(second.frame().width, 640);
    EXPECT_EQ(second.frame().height, 480);
    EXPECT_EQ(second.frame().rotation, 90);
    EXPECT_EQ(second.frame().timestampNs, 43);
    // The upright picture's left half is the person; turned back, that is the
    // buffer's bottom half.
    const cv::Mat out = second.toBgr();
    // Upright columns 0 to 239 map to buffer rows 240 to 479. Both checks stay 20 rows away from
    // that edge, at rows 260 and up and rows 0 to 219.
    EXPECT_LT(meanDifference(out(cv::Rect(0, 260, 640, 220)), source(cv::Rect(0, 260, 640, 220))), 3.0);
    EXPECT_LT(meanDifference(out(cv::Rect(0, 0, 640, 220)), cv::Mat(220, 640, CV_8UC3, kRed)), 3.0);
}

TEST(BackgroundProcessor, AFailedSegmentationKeepsTheOldMaskAndTheNextFrameTriesAgain)
{
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function());
    ASSERT_TRUE(processor.configure(1, {}));
    const cv::Mat source = checkerboard(320, 240);
    processWithMask(processor, source);
    // This header shares the mask's pixels and keeps them allocated, so a later mask cannot land
    // at the same address. Equal data pointers below therefore mean the same mask, not merely an
    // equal one.
    const cv::Mat first = processor.currentMask();
    ASSERT_FALSE(first.empty());

    for (auto failure : std::vector<std::function<cv::Mat(const cv::Mat &)>>{
             [](const cv::Mat &) -> cv::Mat { throw std::runtime_error("no person found"); },
             [](const cv::Mat &) { return cv::Mat(); },
             [](const cv::Mat &) { return cv::Mat(10, 10, CV_8UC1, cv::Scalar(255)); },  // wrong size
         }) {
        {
            std::lock_guard guard(segmenter.lock);
            segmenter.answer = failure;
        }
        const int before = segmenter.calls();
        I420Frame frame(source);
        processor.onFrame(frame.frame());
        processor.waitForSegmentation();
        EXPECT_EQ(segmenter.calls(), before + 1);
        // The busy state must end after a failure as well, even after an exception, or no later
        // frame could start a new attempt.
        EXPECT_FALSE(processor.segmentationBusy());
        EXPECT_EQ(processor.currentMask().data, first.data);
    }
}

TEST(BackgroundProcessor, AMaskOfAnotherSizeIsNotUsed)
{
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function());
    ASSERT_TRUE(processor.configure(0, solidPng(64, 64, kRed)));
    processWithMask(processor, checkerboard(640, 480));
    {
        // From here on no usable mask can arrive, so only the stored 640x480 one could spoil the
        // all-red result.
        std::lock_guard guard(segmenter.lock);
        segmenter.answer = [](const cv::Mat &) { return cv::Mat(); };
    }
    // The camera changed resolution: all background until a mask of 320x240.
    I420Frame smaller(checkerboard(320, 240));
    processor.onFrame(smaller.frame());
    EXPECT_LT(meanDifference(smaller.toBgr(), cv::Mat(240, 320, CV_8UC3, kRed)), 3.0);
}

TEST(BackgroundProcessor, OneSegmentationAtATimeAndFramesNeverWaitForIt)
{
    // Declared before the processor because the held job reads it by reference until the end.
    std::atomic<bool> release{false};
    ScriptedSegmenter segmenter;
    segmenter.answer = [&](const cv::Mat &upright) {
        while (!release)
            std::this_thread::yield();
        return cv::Mat(upright.size(), CV_8UC1, cv::Scalar(255));
    };
    BackgroundProcessor processor(segmenter.function());
    ASSERT_TRUE(processor.configure(1, {}));
    for (int i = 0; i < 5; ++i) {
        I420Frame frame(checkerboard(160, 120));
        // If onFrame waited for the job, this loop would hang, since `release` is set only after
        // it.
        processor.onFrame(frame.frame());  // returns while the job is held
    }
    EXPECT_TRUE(processor.segmentationBusy());
    // Must come before waitForSegmentation(), which would otherwise wait on a job that cannot
    // finish. Of the five frames, the four sent during the job start none of their own.
    release = true;
    processor.waitForSegmentation();
    EXPECT_EQ(segmenter.calls(), 1);
}

TEST(BackgroundProcessor, UndecodablePictureBytesChangeNothing)
{
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function());
    ASSERT_TRUE(processor.configure(0, solidPng(16, 16, kRed)));
    QByteArray broken = solidPng(16, 16, kGreen);
    // Twenty bytes keep the PNG signature and the start of the header chunk, up to the width. The
    // data still looks like a PNG but cannot be decoded.
    broken.truncate(20);
    EXPECT_FALSE(processor.configure(0, broken));
    // A refused call must leave the blur as well as the picture alone, so this one also asks for
    // another blur.
    EXPECT_FALSE(processor.configure(2, QByteArray("not a picture")));
    // Still the red picture.
    I420Frame frame(checkerboard(64, 48));
    processor.onFrame(frame.frame());
    EXPECT_LT(meanDifference(frame.toBgr(), cv::Mat(48, 64, CV_8UC3, kRed)), 3.0);
}

TEST(BackgroundProcessor, WritesOneStatisticsLineEveryFiveSecondsOfRenderedFrames)
{
    auto clock = std::make_shared<velmarine::util::FakeClock>();
    ScriptedSegmenter segmenter;
    BackgroundProcessor processor(segmenter.function(), clock);
    ASSERT_TRUE(processor.configure(2, {}));
    LogCapture log;
    auto frameAt = [&](double seconds, int rotation = 0) {
        // The cast truncates to whole nanoseconds. Whole seconds convert exactly, so 11.0 - 6.0 is
        // exactly the 5 s limit.
        clock->set(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
        I420Frame frame(checkerboard(64, 48), rotation);
        processor.onFrame(frame.frame());
    };
    frameAt(4.9);
    EXPECT_TRUE(log.lines().isEmpty());
    processor.reset();
    frameAt(5.5);  // passed through: not counted, no line
    EXPECT_TRUE(log.lines().isEmpty());
    ASSERT_TRUE(processor.configure(2, {}));
    // This is the second rendered frame, after the one at 4.9 s: reset() and configure() leave the
    // count standing. The line takes its rotation from the frame that triggers it, and the next
    // period starts at 6.0 s, so 10.9 s is still too early.
    frameAt(6.0, 180);
    ASSERT_EQ(log.lines().size(), 1);
    // The fake clock stands still inside a frame: no cost measured.
    EXPECT_EQ(log.lines()[0], "VLBG blur=2 rot=180 frames=2 avgMs=0.0");
    frameAt(10.9);
    EXPECT_EQ(log.lines().size(), 1);
    frameAt(11.0);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[1], "VLBG blur=2 rot=0 frames=2 avgMs=0.0");
    processor.waitForSegmentation();

    // The first frame 5 s or more after the processor was made writes at once.
    BackgroundProcessor late(segmenter.function(), clock);
    ASSERT_TRUE(late.configure(1, {}));
    clock->advance(std::chrono::seconds(5));
    I420Frame frame(checkerboard(64, 48));
    late.onFrame(frame.frame());
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_EQ(log.lines()[2], "VLBG blur=1 rot=0 frames=1 avgMs=0.0");
    late.waitForSegmentation();
}

TEST(BackgroundProcessor, FramesOfTwoTracksAtOnceDoNotShareBuffers)
{
    // While the processor moves between tracks, frames of both may arrive
    // together; each must come out whole at its own size.
    ScriptedSegmenter segmenter;
    // Without a mask the whole output must be red, so pixels from the other track's frame would
    // show up in the difference.
    segmenter.answer = [](const cv::Mat &) { return cv::Mat(); };
    BackgroundProcessor processor(segmenter.function());
    ASSERT_TRUE(processor.configure(0, solidPng(32, 32, kRed)));
    // Atomic because both threads count here; the total is checked after they have joined.
    std::atomic<int> wrong{0};
    auto track = [&](int w, int h) {
        for (int i = 0; i < 40; ++i) {
            I420Frame frame(checkerboard(w, h));
            processor.onFrame(frame.frame());
            if (meanDifference(frame.toBgr(), cv::Mat(h, w, CV_8UC3, kRed)) > 3.0)
                ++wrong;
        }
    };
    // The sizes differ on purpose: a working buffer shared by both calls would be resized or
    // overwritten under the other one.
    std::thread a(track, 320, 240);
    std::thread b(track, 176, 144);
    a.join();
    b.join();
    processor.waitForSegmentation();
    EXPECT_EQ(wrong, 0);
}

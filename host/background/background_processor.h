#pragma once

#include <QByteArray>

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/rtc/video_frame.h"
#include "platform/util/monotonic_clock.h"
#include "platform/util/serial_queue.h"

namespace velmarine::host {

// The sigmas of the background pipeline for an upright frame of W x H (D the
// larger side), each in the pixels of the image it applies to: the fill and
// background blurs on the quarter-size picture, the edge blur on the mask at
// full size.
struct BackgroundBlurSigmas
{
    double fill = 0;
    double background = 0;
    double edge = 0;

    static BackgroundBlurSigmas of(int width, int height, int blur);
};

// How a picture covers a frame: scaled by the larger of the two ratios, so
// it fills the frame, centred, its overflow cut.
struct CoverFit
{
    double scale = 1;
    cv::Size scaled;
    cv::Rect crop;  // within the scaled picture

    static CoverFit of(cv::Size picture, cv::Size frame);
};

// Replaces the background behind the person in the frames of one local camera
// track: a picture scaled to cover the frame, or a blur of the frame with the
// person removed. Segmentation runs on its own queue, one job at a time;
// frames never wait for it and use the latest mask. onFrame runs on the
// engine's video thread; configure and reset on the main thread.
class BackgroundProcessor final : public rtc::VideoFrameProcessor
{
public:
    // The person mask of an upright BGR picture (CV_8UC1 of its size, 255 =
    // person); an empty Mat or an exception when it fails. Runs on the
    // segmentation queue only.
    using Segment = std::function<cv::Mat(const cv::Mat &upright)>;

    static constexpr char kQueueLabel[] = "app.orbelline.velmarine.segmentation";
    static constexpr double kLogPeriodSeconds = 5.0;

    explicit BackgroundProcessor(Segment segment = packagedSegmenter(),
                                 std::shared_ptr<util::MonotonicClock> clock = util::MonotonicClock::system());
    ~BackgroundProcessor() override;

    // The segmenter on the two packaged models, loaded on first use.
    static Segment packagedSegmenter();

    // Takes a blur level (0 none, 1 soft, 2 or more strong) and a picture.
    // The picture is decoded before the lock is taken. False, with nothing
    // changed, when there are bytes and they do not decode.
    bool configure(int blur, const QByteArray &image);
    // Back to pass-through; the mask, the buffers and the statistics stay.
    void reset();

    void onFrame(rtc::VideoFrame &frame) override;

    // For tests: the mask frames use now (empty before the first), and
    // whether a segmentation is in flight.
    cv::Mat currentMask() const;
    bool segmentationBusy() const;
    // Blocks until the segmentation queue is idle. Never call it from the queue.
    void waitForSegmentation();

private:
    // What the main thread, the video thread and the segmentation job share.
    struct Shared
    {
        mutable std::mutex lock;
        int blur = 0;
        cv::Mat picture;  // BGR, never written after it is decoded
        cv::Mat mask;     // CV_8UC1 at the upright size it was made for
        bool segBusy = false;
    };

    void render(cv::Mat &upright, const cv::Mat &mask, int blur, const cv::Mat &picture);
    void blurBackground(const cv::Mat &upright, const cv::Mat &mask, int blur);
    void coverPicture(const cv::Mat &picture, cv::Size size);
    void writeStatistics(int blur, int rotation);

    const std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    const std::shared_ptr<util::MonotonicClock> m_clock;
    Segment m_segment;

    // Held for a whole frame: the buffers and statistics below belong to one
    // frame at a time, even while the processor moves between tracks.
    std::mutex m_frameLock;
    double m_logAt;
    int m_logFrames = 0;
    double m_logCost = 0;
    // Working buffers, kept while the frame size stays the same.
    cv::Size m_poolSize;
    cv::Mat m_i420;
    cv::Mat m_bgr;
    cv::Mat m_upright;
    cv::Mat m_background;
    cv::Mat m_small;
    cv::Mat m_smallMask;
    cv::Mat m_tiny;
    cv::Mat m_fill;
    cv::Mat m_softMask;
    cv::Mat m_blackMask;
    // The picture scaled to cover the last frame size, while the picture stays.
    cv::Mat m_coverSource;
    cv::Mat m_cover;

    // Last, so it stops (and joins its worker) before the rest goes.
    util::SerialQueue m_segQueue;
};

}  // namespace velmarine::host

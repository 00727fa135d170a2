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

    // The frame's three planes, written in place.
    struct Planes
    {
        cv::Mat y, u, v;
    };

    void postSegmentation(const rtc::VideoFrame &frame, cv::Size upright);
    void blurBackground(const Planes &frame, const cv::Mat &mask, int blur, cv::Size upright);
    void coverPicture(const cv::Mat &picture, cv::Size frame, int rotation);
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
    // Working buffers, reused while the frame size stays the same. The
    // compositing runs on the I420 planes in the buffer's own orientation:
    // the blurs and the blend are the same turned, and no colour conversion
    // is needed on the video thread.
    cv::Mat m_mask;  // the mask in the buffer's orientation
    cv::Mat m_turnedMask;
    cv::Mat m_blackMask;
    cv::Mat m_small;  // quarter size, three channels Y, U, V
    cv::Mat m_smallMask;
    cv::Mat m_fill;
    cv::Mat m_tiny;
    cv::Mat m_soft;
    cv::Mat m_softLuma;
    cv::Mat m_softChroma;
    Planes m_background;
    cv::Mat m_channels[3];
    // The picture scaled to cover the frame, turned to the buffer and in
    // I420, kept while the picture, the size and the rotation stay.
    cv::Mat m_coverSource;
    cv::Size m_coverSize;
    int m_coverRotation = 0;
    cv::Mat m_coverI420;
    Planes m_cover;

    // Last, so it stops (and joins its worker) before the rest goes.
    util::SerialQueue m_segQueue;
};

}  // namespace velmarine::host

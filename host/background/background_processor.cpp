#include "host/background/background_processor.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "host/background/background_log.h"
#include "host/background/segmentation/person_segmenter.h"

namespace velmarine::host {

namespace {

// Above this sigma (in quarter-size pixels) a blur runs at 1/16 size: the
// fill blur of 0.04 x D alone costs 85 ms at quarter size on 1280x720 and
// 1.6 ms at 1/16, with the result within 4/255.
constexpr double kSixteenthSigma = 4.0;

cv::Size quarterOf(cv::Size size)
{
    return {std::max(1, (size.width + 2) / 4), std::max(1, (size.height + 2) / 4)};
}

// out = fg where mask is 255, bg where it is 0, any channel count; 8-bit,
// rounded, in 16-bit lanes the compiler vectorises. out may be fg or bg.
void blend(const cv::Mat &fg, const cv::Mat &bg, const cv::Mat &mask, cv::Mat &out)
{
    CV_Assert(fg.size() == bg.size() && fg.size() == mask.size() && fg.type() == bg.type() && fg.depth() == CV_8U
              && mask.type() == CV_8UC1);
    const int channels = fg.channels();
    out.create(fg.size(), fg.type());
    for (int y = 0; y < fg.rows; ++y) {
        const std::uint8_t *f = fg.ptr<std::uint8_t>(y);
        const std::uint8_t *b = bg.ptr<std::uint8_t>(y);
        const std::uint8_t *m = mask.ptr<std::uint8_t>(y);
        std::uint8_t *o = out.ptr<std::uint8_t>(y);
        if (channels == 1) {
            for (int x = 0; x < fg.cols; ++x) {
                const std::uint16_t a = m[x];
                const std::uint16_t v = std::uint16_t(f[x] * a + b[x] * (255 - a) + 128);
                o[x] = std::uint8_t((v + (v >> 8)) >> 8);
            }
            continue;
        }
        for (int x = 0; x < fg.cols; ++x) {
            const std::uint16_t a = m[x];
            for (int c = 0; c < channels; ++c) {
                const int i = x * channels + c;
                const std::uint16_t v = std::uint16_t(f[i] * a + b[i] * (255 - a) + 128);
                o[i] = std::uint8_t((v + (v >> 8)) >> 8);
            }
        }
    }
}

// A Gaussian blur that treats the picture as extending its edge pixels
// (clamped to its extent), run at 1/4 of the size when the sigma is large.
void blurClamped(cv::Mat &image, double sigma, cv::Mat &scratch)
{
    if (sigma >= kSixteenthSigma && image.cols >= 8 && image.rows >= 8) {
        cv::resize(image, scratch, quarterOf(image.size()), 0, 0, cv::INTER_AREA);
        cv::GaussianBlur(scratch, scratch, cv::Size(), sigma / 4.0, sigma / 4.0, cv::BORDER_REPLICATE);
        cv::resize(scratch, image, image.size(), 0, 0, cv::INTER_LINEAR);
    } else {
        cv::GaussianBlur(image, image, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    }
}

// The upright picture of a frame: the rotation the frame carries, applied.
void rotateUpright(const cv::Mat &in, cv::Mat &out, int rotation)
{
    switch (rotation) {
    case 90:
        cv::rotate(in, out, cv::ROTATE_90_CLOCKWISE);
        break;
    case 180:
        cv::rotate(in, out, cv::ROTATE_180);
        break;
    case 270:
        cv::rotate(in, out, cv::ROTATE_90_COUNTERCLOCKWISE);
        break;
    default:
        out = in;
    }
}

void rotateBack(const cv::Mat &in, cv::Mat &out, int rotation)
{
    switch (rotation) {
    case 90:
        cv::rotate(in, out, cv::ROTATE_90_COUNTERCLOCKWISE);
        break;
    case 180:
        cv::rotate(in, out, cv::ROTATE_180);
        break;
    case 270:
        cv::rotate(in, out, cv::ROTATE_90_CLOCKWISE);
        break;
    default:
        out = in;
    }
}

// The frame's planes into one contiguous I420 picture, for the segmentation job.
cv::Mat contiguousI420(const rtc::VideoFrame &frame)
{
    const int w = frame.width, h = frame.height;
    cv::Mat i420(h * 3 / 2, w, CV_8UC1);
    std::uint8_t *dst = i420.data;
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + y * w, frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0], std::size_t(w));
    for (int plane = 1; plane < 3; ++plane) {
        std::uint8_t *chroma = dst + w * h + (plane - 1) * (w / 2) * (h / 2);
        for (int y = 0; y < h / 2; ++y)
            std::memcpy(chroma + y * (w / 2), frame.planes[plane] + std::ptrdiff_t(y) * frame.strides[plane],
                        std::size_t(w / 2));
    }
    return i420;
}

// The three planes of a contiguous I420 picture of w x h, sharing its data.
void wrapI420(cv::Mat &i420, int w, int h, cv::Mat &y, cv::Mat &u, cv::Mat &v)
{
    y = cv::Mat(h, w, CV_8UC1, i420.data);
    u = cv::Mat(h / 2, w / 2, CV_8UC1, i420.data + w * h);
    v = cv::Mat(h / 2, w / 2, CV_8UC1, i420.data + w * h + (w / 2) * (h / 2));
}

}  // namespace

BackgroundBlurSigmas BackgroundBlurSigmas::of(int width, int height, int blur)
{
    const double d = std::max(width, height);
    const double k = blur < 2 ? 0.01 : 0.06;
    return {0.04 * d, std::max(0.25 * k * d, 0.5), std::max(0.005 * d, 1.0)};
}

CoverFit CoverFit::of(cv::Size picture, cv::Size frame)
{
    CoverFit fit;
    fit.scale = std::max(double(frame.width) / picture.width, double(frame.height) / picture.height);
    fit.scaled = cv::Size(std::max(frame.width, int(std::lround(picture.width * fit.scale))),
                          std::max(frame.height, int(std::lround(picture.height * fit.scale))));
    fit.crop = cv::Rect((fit.scaled.width - frame.width) / 2, (fit.scaled.height - frame.height) / 2, frame.width,
                        frame.height);
    return fit;
}

BackgroundProcessor::BackgroundProcessor(Segment segment, std::shared_ptr<util::MonotonicClock> clock)
    : m_clock(std::move(clock))
    , m_segment(std::move(segment))
    , m_logAt(m_clock->nowSeconds())
    , m_segQueue(kQueueLabel, m_clock)
{
}

BackgroundProcessor::~BackgroundProcessor()
{
    m_segQueue.stop();
}

BackgroundProcessor::Segment BackgroundProcessor::packagedSegmenter()
{
    // Loaded on the segmentation queue at the first job, not when the host starts.
    struct Loaded
    {
        std::unique_ptr<segmentation::PersonSegmenter> segmenter;
        bool failed = false;
    };
    auto loaded = std::make_shared<Loaded>();
    return [loaded](const cv::Mat &upright) -> cv::Mat {
        if (!loaded->segmenter && !loaded->failed) {
            try {
                loaded->segmenter = segmentation::PersonSegmenter::fromPackagedModels();
            } catch (const std::exception &e) {
                loaded->failed = true;
                qCWarning(lcBackground) << "person segmentation unavailable:" << e.what();
            }
        }
        return loaded->segmenter ? loaded->segmenter->segment(upright) : cv::Mat();
    };
}

bool BackgroundProcessor::configure(int blur, const QByteArray &image)
{
    cv::Mat picture;
    if (!image.isEmpty()) {
        // Decoded before the lock: a large photo takes tens of milliseconds,
        // which the video thread must not wait for.
        try {
            const cv::Mat encoded(1, int(image.size()), CV_8UC1, const_cast<char *>(image.constData()));
            picture = cv::imdecode(encoded, cv::IMREAD_COLOR);
        } catch (const cv::Exception &) {
            picture.release();
        }
        if (picture.empty())
            return false;
    }
    std::lock_guard lock(m_shared->lock);
    m_shared->blur = blur;
    m_shared->picture = std::move(picture);
    return true;
}

void BackgroundProcessor::reset()
{
    std::lock_guard lock(m_shared->lock);
    m_shared->blur = 0;
    m_shared->picture.release();
}

cv::Mat BackgroundProcessor::currentMask() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->mask;
}

bool BackgroundProcessor::segmentationBusy() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->segBusy;
}

void BackgroundProcessor::waitForSegmentation()
{
    m_segQueue.waitIdle();
}

void BackgroundProcessor::onFrame(rtc::VideoFrame &frame)
{
    int blur;
    cv::Mat picture;
    {
        std::lock_guard lock(m_shared->lock);
        blur = m_shared->blur;
        picture = m_shared->picture;
    }
    if (blur == 0 && picture.empty())
        return;
    const int w = frame.width, h = frame.height;
    if (!frame.planes[0] || !frame.planes[1] || !frame.planes[2] || w < 2 || h < 2 || w % 2 || h % 2)
        return;
    const bool sideways = frame.rotation == 90 || frame.rotation == 270;
    const cv::Size upright = sideways ? cv::Size(h, w) : cv::Size(w, h);

    std::lock_guard frameLock(m_frameLock);
    try {
        cv::Mat mask;
        bool post = false;
        {
            std::lock_guard lock(m_shared->lock);
            if (m_shared->mask.size() == upright)
                mask = m_shared->mask;
            if (!m_shared->segBusy) {
                m_shared->segBusy = true;
                post = true;
            }
        }
        if (post) {
            try {
                postSegmentation(frame, upright);
            } catch (const cv::Exception &) {
                // Not posted: the next frame tries again.
                std::lock_guard lock(m_shared->lock);
                m_shared->segBusy = false;
                throw;
            }
        }

        const double start = m_clock->nowSeconds();
        Planes planes;
        planes.y = cv::Mat(h, w, CV_8UC1, frame.planes[0], std::size_t(frame.strides[0]));
        planes.u = cv::Mat(h / 2, w / 2, CV_8UC1, frame.planes[1], std::size_t(frame.strides[1]));
        planes.v = cv::Mat(h / 2, w / 2, CV_8UC1, frame.planes[2], std::size_t(frame.strides[2]));
        if (mask.empty()) {
            // No mask of this size yet: the whole frame is background.
            if (m_blackMask.size() != planes.y.size())
                m_blackMask = cv::Mat::zeros(planes.y.size(), CV_8UC1);
            m_mask = m_blackMask;
        } else if (frame.rotation == 90 || frame.rotation == 180 || frame.rotation == 270) {
            // Into a buffer of its own: m_mask may share the black mask's or
            // the shared mask's pixels, which must not be written.
            rotateBack(mask, m_turnedMask, frame.rotation);
            m_mask = m_turnedMask;
        } else {
            m_mask = mask;
        }

        const Planes *background = &m_background;
        if (!picture.empty()) {
            coverPicture(picture, upright, frame.rotation);
            background = &m_cover;
        } else {
            blurBackground(planes, m_mask, blur, upright);
        }
        if (m_mask.data == m_blackMask.data) {
            background->y.copyTo(planes.y);
            background->u.copyTo(planes.u);
            background->v.copyTo(planes.v);
        } else {
            // The mask's edge, softened at quarter size: the same within
            // 4/255 as at full size, at a sixth of the cost.
            const BackgroundBlurSigmas sigmas = BackgroundBlurSigmas::of(upright.width, upright.height, blur);
            cv::resize(m_mask, m_soft, quarterOf(planes.y.size()), 0, 0, cv::INTER_AREA);
            cv::GaussianBlur(m_soft, m_soft, cv::Size(), sigmas.edge / 4.0, sigmas.edge / 4.0, cv::BORDER_REPLICATE);
            cv::resize(m_soft, m_softLuma, planes.y.size(), 0, 0, cv::INTER_LINEAR);
            cv::resize(m_soft, m_softChroma, planes.u.size(), 0, 0, cv::INTER_LINEAR);
            blend(planes.y, background->y, m_softLuma, planes.y);
            blend(planes.u, background->u, m_softChroma, planes.u);
            blend(planes.v, background->v, m_softChroma, planes.v);
        }
        m_logCost += m_clock->nowSeconds() - start;
        ++m_logFrames;
        writeStatistics(blur, frame.rotation);
    } catch (const cv::Exception &e) {
        // A failure before the planes are written leaves the frame as the
        // camera made it; none is expected after that point.
        qCDebug(lcBackground) << "frame left unchanged:" << e.what();
    }
}

void BackgroundProcessor::postSegmentation(const rtc::VideoFrame &frame, cv::Size upright)
{
    // The job gets its own copy; the conversion to an upright colour picture
    // happens on the segmentation queue, off the video thread.
    m_segQueue.post(
        [shared = m_shared, segment = m_segment, i420 = contiguousI420(frame), rotation = frame.rotation, upright] {
            cv::Mat made;
            try {
                cv::Mat bgr, turned;
                cv::cvtColor(i420, bgr, cv::COLOR_YUV2BGR_I420);
                rotateUpright(bgr, turned, rotation);
                made = segment(turned);
            } catch (const std::exception &e) {
                qCDebug(lcBackground) << "segmentation failed:" << e.what();
            }
            if (!made.empty() && (made.size() != upright || made.type() != CV_8UC1))
                made.release();
            std::lock_guard lock(shared->lock);
            if (!made.empty())
                shared->mask = made;
            shared->segBusy = false;
        });
}

void BackgroundProcessor::blurBackground(const Planes &frame, const cv::Mat &mask, int blur, cv::Size upright)
{
    const BackgroundBlurSigmas sigmas = BackgroundBlurSigmas::of(upright.width, upright.height, blur);
    const cv::Size quarter = quarterOf(frame.y.size());
    // The quarter-size picture as three channels: the chroma planes are
    // already half size, so all three meet at a quarter of the luma.
    cv::resize(frame.y, m_channels[0], quarter, 0, 0, cv::INTER_AREA);
    cv::resize(frame.u, m_channels[1], quarter, 0, 0, cv::INTER_AREA);
    cv::resize(frame.v, m_channels[2], quarter, 0, 0, cv::INTER_AREA);
    cv::merge(m_channels, 3, m_small);
    if (mask.data != m_blackMask.data) {
        // The person, grown a little, is replaced by a heavy blur of the
        // picture, so the background blur carries less of the person.
        cv::resize(mask, m_smallMask, quarter, 0, 0, cv::INTER_AREA);
        static const cv::Mat grow = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
        cv::dilate(m_smallMask, m_smallMask, grow, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        m_small.copyTo(m_fill);
        blurClamped(m_fill, sigmas.fill, m_tiny);
        blend(m_fill, m_small, m_smallMask, m_small);
    }
    blurClamped(m_small, sigmas.background, m_tiny);
    cv::split(m_small, m_channels);
    cv::resize(m_channels[0], m_background.y, frame.y.size(), 0, 0, cv::INTER_LINEAR);
    cv::resize(m_channels[1], m_background.u, frame.u.size(), 0, 0, cv::INTER_LINEAR);
    cv::resize(m_channels[2], m_background.v, frame.v.size(), 0, 0, cv::INTER_LINEAR);
}

void BackgroundProcessor::coverPicture(const cv::Mat &picture, cv::Size frame, int rotation)
{
    if (m_coverSource.data == picture.data && m_coverSize == frame && m_coverRotation == rotation)
        return;
    const CoverFit fit = CoverFit::of(picture.size(), frame);
    cv::Mat scaled, turned;
    cv::resize(picture, scaled, fit.scaled, 0, 0, fit.scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    rotateBack(scaled(fit.crop), turned, rotation);
    cv::cvtColor(turned, m_coverI420, cv::COLOR_BGR2YUV_I420);
    wrapI420(m_coverI420, turned.cols, turned.rows, m_cover.y, m_cover.u, m_cover.v);
    m_coverSource = picture;
    m_coverSize = frame;
    m_coverRotation = rotation;
}

void BackgroundProcessor::writeStatistics(int blur, int rotation)
{
    const double now = m_clock->nowSeconds();
    if (now - m_logAt < kLogPeriodSeconds)
        return;
    qCInfo(lcBackground).noquote() << QString::asprintf("VLBG blur=%d rot=%d frames=%d avgMs=%.1f", blur, rotation,
                                                        m_logFrames, m_logCost / std::max(m_logFrames, 1) * 1000.0);
    m_logAt = now;
    m_logFrames = 0;
    m_logCost = 0;
}

}  // namespace velmarine::host

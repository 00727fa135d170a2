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

// out = fg where mask is 255, bg where it is 0; 8-bit, rounded. out may be fg or bg.
void blend(const cv::Mat &fg, const cv::Mat &bg, const cv::Mat &mask, cv::Mat &out)
{
    CV_Assert(fg.size() == bg.size() && fg.size() == mask.size() && fg.type() == CV_8UC3 && bg.type() == CV_8UC3
              && mask.type() == CV_8UC1);
    out.create(fg.size(), CV_8UC3);
    for (int y = 0; y < fg.rows; ++y) {
        const std::uint8_t *f = fg.ptr<std::uint8_t>(y);
        const std::uint8_t *b = bg.ptr<std::uint8_t>(y);
        const std::uint8_t *m = mask.ptr<std::uint8_t>(y);
        std::uint8_t *o = out.ptr<std::uint8_t>(y);
        for (int x = 0; x < fg.cols; ++x) {
            const std::uint32_t a = m[x];
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t v = f[3 * x + c] * a + b[3 * x + c] * (255 - a) + 128;
                o[3 * x + c] = std::uint8_t((v + (v >> 8)) >> 8);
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

// The frame's planes into one contiguous I420 picture, and back.
void readPlanes(const rtc::VideoFrame &frame, cv::Mat &i420)
{
    const int w = frame.width, h = frame.height;
    i420.create(h * 3 / 2, w, CV_8UC1);
    std::uint8_t *dst = i420.data;
    for (int y = 0; y < h; ++y)
        std::memcpy(dst + y * w, frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0], std::size_t(w));
    for (int plane = 1; plane < 3; ++plane) {
        std::uint8_t *chroma = dst + w * h + (plane - 1) * (w / 2) * (h / 2);
        for (int y = 0; y < h / 2; ++y)
            std::memcpy(chroma + y * (w / 2), frame.planes[plane] + std::ptrdiff_t(y) * frame.strides[plane],
                        std::size_t(w / 2));
    }
}

void writePlanes(const cv::Mat &i420, rtc::VideoFrame &frame)
{
    const int w = frame.width, h = frame.height;
    const std::uint8_t *src = i420.data;
    for (int y = 0; y < h; ++y)
        std::memcpy(frame.planes[0] + std::ptrdiff_t(y) * frame.strides[0], src + y * w, std::size_t(w));
    for (int plane = 1; plane < 3; ++plane) {
        const std::uint8_t *chroma = src + w * h + (plane - 1) * (w / 2) * (h / 2);
        for (int y = 0; y < h / 2; ++y)
            std::memcpy(frame.planes[plane] + std::ptrdiff_t(y) * frame.strides[plane], chroma + y * (w / 2),
                        std::size_t(w / 2));
    }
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

    std::lock_guard frameLock(m_frameLock);
    try {
        if (m_poolSize != cv::Size(w, h)) {
            // A new size: the buffers are made anew by the first use below.
            m_poolSize = cv::Size(w, h);
            m_cover.release();
        }
        readPlanes(frame, m_i420);
        cv::cvtColor(m_i420, m_bgr, cv::COLOR_YUV2BGR_I420);
        rotateUpright(m_bgr, m_upright, frame.rotation);

        cv::Mat mask;
        bool post = false;
        {
            std::lock_guard lock(m_shared->lock);
            if (m_shared->mask.size() == m_upright.size())
                mask = m_shared->mask;
            if (!m_shared->segBusy) {
                m_shared->segBusy = true;
                post = true;
            }
        }
        if (post) {
            m_segQueue.post([shared = m_shared, segment = m_segment, upright = m_upright.clone()] {
                cv::Mat made;
                try {
                    made = segment(upright);
                } catch (const std::exception &e) {
                    qCDebug(lcBackground) << "segmentation failed:" << e.what();
                }
                if (!made.empty() && (made.size() != upright.size() || made.type() != CV_8UC1))
                    made.release();
                std::lock_guard lock(shared->lock);
                if (!made.empty())
                    shared->mask = made;
                shared->segBusy = false;
            });
        }
        if (mask.empty()) {
            // No mask of this size yet: the whole frame is background.
            if (m_blackMask.size() != m_upright.size())
                m_blackMask = cv::Mat::zeros(m_upright.size(), CV_8UC1);
            mask = m_blackMask;
        }

        const double start = m_clock->nowSeconds();
        render(m_upright, mask, blur, picture);
        rotateBack(m_upright, m_bgr, frame.rotation);
        cv::cvtColor(m_bgr, m_i420, cv::COLOR_BGR2YUV_I420);
        writePlanes(m_i420, frame);
        m_logCost += m_clock->nowSeconds() - start;
        ++m_logFrames;
        writeStatistics(blur, frame.rotation);
    } catch (const cv::Exception &e) {
        // The frame goes on as the camera made it: only the end writes to it.
        qCDebug(lcBackground) << "frame left unchanged:" << e.what();
    }
}

void BackgroundProcessor::render(cv::Mat &upright, const cv::Mat &mask, int blur, const cv::Mat &picture)
{
    const cv::Size size = upright.size();
    if (!picture.empty()) {
        coverPicture(picture, size);
        m_background = m_cover;
    } else {
        blurBackground(upright, mask, blur);
    }
    if (mask.data == m_blackMask.data) {
        m_background.copyTo(upright);
        return;
    }
    // The mask's edge, softened at quarter size: the same within 4/255 as at
    // full size, at a sixth of the cost.
    const BackgroundBlurSigmas sigmas = BackgroundBlurSigmas::of(size.width, size.height, blur);
    cv::resize(mask, m_softMask, quarterOf(size), 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(m_softMask, m_softMask, cv::Size(), sigmas.edge / 4.0, sigmas.edge / 4.0, cv::BORDER_REPLICATE);
    cv::resize(m_softMask, m_softMask, size, 0, 0, cv::INTER_LINEAR);
    blend(upright, m_background, m_softMask, upright);
}

void BackgroundProcessor::blurBackground(const cv::Mat &upright, const cv::Mat &mask, int blur)
{
    const cv::Size size = upright.size();
    const BackgroundBlurSigmas sigmas = BackgroundBlurSigmas::of(size.width, size.height, blur);
    const cv::Size quarter = quarterOf(size);
    cv::resize(upright, m_small, quarter, 0, 0, cv::INTER_AREA);
    if (mask.data != m_blackMask.data) {
        // The person, grown a little, is replaced by a heavy blur of what is
        // around: the background blur then carries no halo of the person.
        cv::resize(mask, m_smallMask, quarter, 0, 0, cv::INTER_AREA);
        static const cv::Mat grow = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
        cv::dilate(m_smallMask, m_smallMask, grow, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        m_small.copyTo(m_fill);
        blurClamped(m_fill, sigmas.fill, m_tiny);
        blend(m_fill, m_small, m_smallMask, m_small);
    }
    blurClamped(m_small, sigmas.background, m_tiny);
    cv::resize(m_small, m_background, size, 0, 0, cv::INTER_LINEAR);
}

void BackgroundProcessor::coverPicture(const cv::Mat &picture, cv::Size size)
{
    if (m_coverSource.data == picture.data && m_cover.size() == size)
        return;
    const CoverFit fit = CoverFit::of(picture.size(), size);
    cv::Mat scaled;
    cv::resize(picture, scaled, fit.scaled, 0, 0, fit.scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    m_cover = scaled(fit.crop).clone();
    m_coverSource = picture;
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

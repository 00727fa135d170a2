/*
 * Keeps the newest frame of a stream's first video track and turns it into an image only when
 * asked. The track's sink stores each buffer in Shared on the streaming thread and posts
 * frameChanged() to the UI; currentFrame() converts there and caches the result by serial number.
 * Frames that come faster than they are read just replace each other. The sink and the posted
 * calls hold Shared themselves, so it can outlive the renderer.
 */
#include "platform/rtc/video_renderer.h"

#include <gst/video/video.h>

#include <QPointer>

#include <atomic>
#include <mutex>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/track_source.h"

namespace velmarine::rtc {

// What the streaming thread and the UI thread share.
struct VideoRenderer::Shared
{
    std::mutex mutex;
    GstSample *latest = nullptr;  // guarded by mutex
    std::uint64_t serial = 0;     // guarded by mutex; bumps with every frame
    std::atomic<std::uint64_t> frames{0};
    // True while a notification is queued; the streaming thread sets it and the posted call clears
    // it.
    std::atomic<bool> notifyPending{false};

    ~Shared() { clear(); }
    void clear()
    {
        std::lock_guard lock(mutex);
        if (latest)
            gst_sample_unref(latest);
        latest = nullptr;
        // A new serial makes currentFrame() give up its cached image even though no frame came.
        ++serial;
    }
};

// I420 to 32-bit RGB (Format_RGB32: the painter scales it on its fastest path,
// which matters as every panel is drawn for every recorded frame) into a
// QImage; the converter is kept while the size stays. The padding byte comes
// out as 0xff, as Format_RGB32 requires.
struct VideoRenderer::Conversion
{
    GstVideoConverter *converter = nullptr;
    GstVideoInfo from{};

    ~Conversion()
    {
        if (converter)
            gst_video_converter_free(converter);
    }

    // Gives a null image when either buffer cannot be mapped. Each call fills a new QImage, so
    // images handed out earlier do not change.
    QImage convert(const GstVideoInfo &in, GstBuffer *buffer)
    {
        QImage image(GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in), QImage::Format_RGB32);
        GstVideoInfo out;
        gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRx, guint(image.width()), guint(image.height()));
        // The output layout must be the QImage's own, as the converter writes straight into it:
        // 640x360 has 2560 bytes a row and 921600 in all.
        GST_VIDEO_INFO_PLANE_STRIDE(&out, 0) = int(image.bytesPerLine());
        GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);  // the converter insists they match
        GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
        GST_VIDEO_INFO_SIZE(&out) = gsize(image.sizeInBytes());
        // The output info follows from the input, so comparing the input is enough to know whether
        // the converter still fits.
        if (!converter || !gst_video_info_is_equal(&from, &in)) {
            if (converter)
                gst_video_converter_free(converter);
            converter = gst_video_converter_new(const_cast<GstVideoInfo *>(&in), &out, nullptr);
            from = in;
        }
        // Wraps the image's memory without copying or owning it; the wrapper has to go before the
        // image does.
        GstBuffer *target = gst_buffer_new_wrapped_full(GstMemoryFlags(0), image.bits(), gsize(image.sizeInBytes()), 0,
                                                        gsize(image.sizeInBytes()), nullptr, nullptr);
        GstVideoFrame src;
        GstVideoFrame dst;
        bool ok = false;
        if (gst_video_frame_map(&src, const_cast<GstVideoInfo *>(&in), buffer, GST_MAP_READ)) {
            if (gst_video_frame_map(&dst, &out, target, GST_MAP_WRITE)) {
                gst_video_converter_frame(converter, &src, &dst);
                gst_video_frame_unmap(&dst);
                ok = true;
            }
            gst_video_frame_unmap(&src);
        }
        gst_buffer_unref(target);
        return ok ? image : QImage();
    }
};

VideoRenderer::VideoRenderer(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_conversion(std::make_unique<Conversion>())
{
}

VideoRenderer::~VideoRenderer()
{
    detach();
}

QCoro::Task<> VideoRenderer::initialize()
{
    co_return;
}

void VideoRenderer::detach()
{
    // The sink goes first: removeSink() waits for a call in progress, so no late frame can be
    // stored after the clear() below.
    if (m_track)
        m_track->source()->removeSink(m_sinkId);
    m_track.reset();
    m_stream.reset();
    m_shared->clear();
    m_shared->frames = 0;
    m_image = QImage();
}

void VideoRenderer::setSrcObject(std::shared_ptr<MediaStream> stream)
{
    // Setting the same stream again keeps the sink, the last frame and the count.
    if (stream == m_stream)
        return;
    detach();
    m_stream = std::move(stream);
    if (!m_stream)
        return;
    const auto tracks = m_stream->getVideoTracks();
    // The stream is kept even without a video track, but nothing is shown; a track added to it
    // later is not picked up here.
    if (tracks.empty())
        return;
    m_track = tracks.front();
    QPointer<VideoRenderer> self(this);
    m_sinkId = m_track->source()->addSink([shared = m_shared, self](GstBuffer *buffer, GstCaps *caps) {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->latest)
                gst_sample_unref(shared->latest);
            // The buffer and caps are only borrowed for this call; the sample takes its own
            // references, without copying pixels.
            shared->latest = gst_sample_new(buffer, caps, nullptr, nullptr);
            ++shared->serial;
        }
        ++shared->frames;
        // Three frames before the UI gets its turn post one call, and the reader then finds the
        // third.
        if (!shared->notifyPending.exchange(true)) {
            RtcEngine::postToUi([shared, self] {
                // Cleared before the signal, so a frame arriving while the slots run posts again
                // instead of going unnoticed.
                shared->notifyPending = false;
                if (self)
                    emit self->frameChanged();
            });
        }
    });
}

QImage VideoRenderer::currentFrame()
{
    GstSample *sample = nullptr;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        serial = m_shared->serial;
        // Repeated paints of one frame reuse the image. Both serials start at 0, so the first
        // answer without a frame is the null image.
        if (serial == m_imageSerial)
            return m_image;
        // Only the reference is taken under the lock; the slow conversion runs outside it and does
        // not hold up the streaming thread.
        if (m_shared->latest)
            sample = gst_sample_ref(m_shared->latest);
    }
    // Stored before converting, so a frame that cannot be converted gives a null image until the
    // next one instead of being tried at every paint.
    m_imageSerial = serial;
    m_image = QImage();
    if (!sample)
        return m_image;
    GstVideoInfo in;
    if (gst_video_info_from_caps(&in, gst_sample_get_caps(sample)))
        m_image = m_conversion->convert(in, gst_sample_get_buffer(sample));
    gst_sample_unref(sample);
    return m_image;
}

// Reads the size from the caps without converting; without a frame it is an invalid QSize.
QSize VideoRenderer::videoSize() const
{
    std::lock_guard lock(m_shared->mutex);
    GstVideoInfo info;
    if (!m_shared->latest || !gst_video_info_from_caps(&info, gst_sample_get_caps(m_shared->latest)))
        return {};
    return {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)};
}

std::uint64_t VideoRenderer::framesReceived() const
{
    return m_shared->frames;
}

QCoro::Task<> VideoRenderer::dispose()
{
    // The destructor detaches once more and then finds no track to leave.
    detach();
    co_return;
}

}  // namespace velmarine::rtc

/*
 * Draws a moving colour-bar picture over the black buffers of a test source. wrap() puts the
 * source in a bin and hangs onBuffer() on its pad, which passes each buffer to draw() with its
 * frame number. The first draw() for a format runs renderBars() through prepare(), which keeps the
 * three planes and the noise bounds; later frames cost only row copies and new noise in
 * drawPlane(). A failed preparation is remembered too, and the buffers then go out black.
 */
#include "platform/rtc/synthetic_picture.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <cstring>

#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/rtc_log.h"

namespace velmarine::rtc {

namespace {

// Two unmoved frames of the bars at `info`'s size, drawn by the test source:
// where they differ is the noise.
bool renderBars(const GstVideoInfo &info, GstVideoFrame frames[2], GstSample *samples[2])
{
    // On success the caller owns both samples and both mapped frames and must unmap and unref
    // them; on failure everything taken here has been released again.
    CapsPtr caps(gst_video_info_to_caps(&info));
    gst_caps_set_simple(caps.get(), "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    GCharPtr capsText(gst_caps_to_string(caps.get()));
    const std::string description = std::string("videotestsrc pattern=smpte num-buffers=2 ! capsfilter caps=\"")
        + capsText.get() + "\" ! appsink name=sink sync=false";
    // gst_parse_launch() can return a pipeline and still report an error, so either sign counts as
    // failure.
    GError *rawError = nullptr;
    ElementPtr pipeline(gst_parse_launch(description.c_str(), &rawError));
    GErrorPtr error(rawError);
    if (!pipeline || error)
        return false;
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    int got = 0;
    for (; got < 2; ++got) {
        // Each pull waits up to five seconds and gives null on a timeout or at the end of the
        // stream. The wait blocks the thread that called draw().
        samples[got] = gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 5 * GST_SECOND);
        if (!samples[got])
            break;
        GstVideoInfo rendered;
        if (!gst_video_info_from_caps(&rendered, gst_sample_get_caps(samples[got]))
            || !gst_video_frame_map(&frames[got], &rendered, gst_sample_get_buffer(samples[got]), GST_MAP_READ)) {
            // This sample has no mapped frame, so it is dropped here; `got` counts only complete
            // pairs for the cleanup below.
            gst_sample_unref(samples[got]);
            break;
        }
    }
    // The samples hold their own references to the buffers, so the mapped frames outlive the
    // pipeline.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    if (got == 2)
        return true;
    for (int i = 0; i < got; ++i) {
        gst_video_frame_unmap(&frames[i]);
        gst_sample_unref(samples[i]);
    }
    return false;
}

GstPadProbeReturn onBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    // The result of draw() is not needed: when it or the mapping fails, the source's black buffer
    // simply flows on.
    auto *picture = static_cast<SyntheticPicture *>(data);
    // Just made by the source and held by nobody else: writable without a copy.
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    // Making the buffer writable may replace it and uses up the old reference, so the probe must
    // carry the new pointer onwards.
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    CapsPtr caps(gst_pad_get_current_caps(pad));
    GstVideoInfo videoInfo;
    GstVideoFrame frame;
    if (!caps || !gst_video_info_from_caps(&videoInfo, caps.get())
        || !gst_video_frame_map(&frame, &videoInfo, buffer, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    // The source numbers its frames in the buffer offset, which moves the bars.
    picture->draw(frame, GST_BUFFER_OFFSET_IS_VALID(buffer) ? GST_BUFFER_OFFSET(buffer) : 0);
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

}  // namespace

GstElement *SyntheticPicture::wrap(GstElement *testSource)
{
    g_object_set(testSource, "pattern", 2 /* black */, nullptr);
    GstElement *bin = gst_bin_new(nullptr);
    GstElement *format = gst_element_factory_make("capsfilter", nullptr);
    // draw() accepts I420 only; the filter behind the source makes negotiation settle on it.
    CapsPtr i420(gst_caps_from_string("video/x-raw,format=I420"));
    g_object_set(format, "caps", i420.get(), nullptr);
    gst_bin_add_many(GST_BIN(bin), testSource, format, nullptr);
    gst_element_link(testSource, format);
    PadPtr src(gst_element_get_static_pad(format, "src"));
    gst_element_add_pad(bin, gst_ghost_pad_new("src", src.get()));
    PadPtr sourcePad(gst_element_get_static_pad(testSource, "src"));
    // The probe owns the picture: its destroy callback deletes it when the probe goes away with
    // the pad.
    gst_pad_add_probe(sourcePad.get(), GST_PAD_PROBE_TYPE_BUFFER, onBuffer, new SyntheticPicture,
                      [](gpointer p) { delete static_cast<SyntheticPicture *>(p); });
    return bin;
}

bool SyntheticPicture::draw(GstVideoFrame &frame, std::uint64_t index)
{
    if (GST_VIDEO_FRAME_FORMAT(&frame) != GST_VIDEO_FORMAT_I420)
        return false;
    // The stored planes fit one video info only, so a change in mid-stream renders the bars again.
    if (!m_prepared || !gst_video_info_is_equal(&m_info, &frame.info)) {
        if (!prepare(frame.info))
            return false;
    }
    const int width = m_planes[0].width;
    // The remainder wraps the motion round the width: at 1280 pixels, frame 400 gives 1600 % 1280
    // = 320, and the chroma planes move 160.
    const int shift = int((std::uint64_t(kSpeed) * index) % std::uint64_t(width));
    for (int p = 0; p < 3; ++p) {
        // Chroma has half the luma's width: it moves half as far.
        const int planeShift = p == 0 ? shift : shift / 2;
        drawPlane(m_planes[std::size_t(p)], static_cast<std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p)),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p), planeShift % std::max(1, m_planes[std::size_t(p)].width));
    }
    return true;
}

bool SyntheticPicture::prepare(const GstVideoInfo &info)
{
    m_prepared = false;
    // Without this memory every frame of an undrawable format would start a pipeline and perhaps
    // wait for its timeout again. Another format gets a new try.
    if (m_failed && gst_video_info_is_equal(&m_info, &info))
        return false;  // tried at this size already
    m_info = info;
    // Assume failure until the end, so that the early return below leaves the right state.
    m_failed = true;
    GstVideoFrame frames[2];
    GstSample *samples[2] = {nullptr, nullptr};
    if (!renderBars(info, frames, samples)) {
        qCWarning(lcRtc) << "the synthetic camera could not draw its picture";
        return false;
    }
    for (int p = 0; p < 3; ++p) {
        Plane &plane = m_planes[std::size_t(p)];
        plane.width = GST_VIDEO_FRAME_COMP_WIDTH(&frames[0], p);
        plane.height = GST_VIDEO_FRAME_COMP_HEIGHT(&frames[0], p);
        plane.pixels.assign(std::size_t(plane.width) * std::size_t(plane.height), 0);
        // The bounds start inside out, so the first differing pixel sets all of them. A plane
        // without noise keeps top above bottom, which drawPlane() takes as nothing to do.
        plane.noiseTop = plane.height;
        plane.noiseBottom = 0;
        plane.noiseLeft = plane.width;
        plane.noiseRight = 0;
        plane.noiseLow = 255;
        plane.noiseHigh = 0;
        const auto *first = static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frames[0], p));
        const auto *second = static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frames[1], p));
        const int firstStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frames[0], p);
        const int secondStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frames[1], p);
        for (int y = 0; y < plane.height; ++y) {
            const std::uint8_t *a = first + std::ptrdiff_t(y) * firstStride;
            const std::uint8_t *b = second + std::ptrdiff_t(y) * secondStride;
            // Copies only the visible width and leaves the stride padding behind, so row y starts
            // at y * width.
            std::memcpy(plane.pixels.data() + std::size_t(y) * std::size_t(plane.width), a, std::size_t(plane.width));
            for (int x = 0; x < plane.width; ++x) {
                if (a[x] == b[x])
                    continue;
                plane.noiseTop = std::min(plane.noiseTop, y);
                // Bottom and right are exclusive, hence the + 1.
                plane.noiseBottom = std::max(plane.noiseBottom, y + 1);
                plane.noiseLeft = std::min(plane.noiseLeft, x);
                plane.noiseRight = std::max(plane.noiseRight, x + 1);
                plane.noiseLow = std::min({plane.noiseLow, a[x], b[x]});
                plane.noiseHigh = std::max({plane.noiseHigh, a[x], b[x]});
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        gst_video_frame_unmap(&frames[i]);
        gst_sample_unref(samples[i]);
    }
    m_failed = false;
    m_prepared = true;
    return true;
}

// Needs 0 <= shift < plane.width, or the lengths of the row copies would wrap round; draw() takes
// the remainder to keep to this.
void SyntheticPicture::drawPlane(const Plane &plane, std::uint8_t *data, int stride, int shift)
{
    const auto width = std::size_t(plane.width);
    const auto moved = std::size_t(shift);
    for (int y = 0; y < plane.height; ++y) {
        const std::uint8_t *from = plane.pixels.data() + std::size_t(y) * width;
        std::uint8_t *to = data + std::ptrdiff_t(y) * stride;
        // The row is rotated left: with width 8 and shift 3, pixels 3 to 7 land at 0 to 4, then
        // pixels 0 to 2 at 5 to 7.
        std::memcpy(to, from + moved, width - moved);
        std::memcpy(to + (width - moved), from, moved);
    }
    if (plane.noiseBottom <= plane.noiseTop || plane.noiseRight <= plane.noiseLeft)
        return;
    // Both ends count. With noise from 16 to 235 the range is 220: byte 0 gives 16, and byte 255
    // gives 16 + (255 * 220 >> 8) = 235.
    const unsigned range = unsigned(plane.noiseHigh) - plane.noiseLow + 1;
    for (int y = plane.noiseTop; y < plane.noiseBottom; ++y) {
        std::uint8_t *to = data + std::ptrdiff_t(y) * stride;
        std::uint64_t bits = 0;
        for (int x = plane.noiseLeft, n = 0; x < plane.noiseRight; ++x, ++n) {
            // One 64-bit number serves eight pixels, a byte each; every row starts with a new one.
            if (n % 8 == 0)
                bits = nextRandom();
            const unsigned byte = unsigned(bits >> (8 * (n % 8))) & 0xffu;
            // The noise moves with the bars and wraps like them: x = 10 with shift 16 and width
            // 1280 lands at 1274. Adding the width keeps the remainder from going negative.
            const int at = (x - shift + plane.width) % plane.width;
            to[at] = std::uint8_t(plane.noiseLow + (byte * range >> 8));
        }
    }
}

std::uint64_t SyntheticPicture::nextRandom()
{
    // xorshift64: noise, not secrets.
    m_random ^= m_random << 13;
    // The state must never be zero, which would stay zero for good; from a nonzero start these
    // steps never reach it.
    m_random ^= m_random >> 7;
    m_random ^= m_random << 17;
    return m_random;
}

}  // namespace velmarine::rtc

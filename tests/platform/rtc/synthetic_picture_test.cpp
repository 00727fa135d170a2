// The synthetic camera's picture, drawn by moving rows, against the test
// source drawing the same moving bars itself, frame by frame.
#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/synthetic_picture.h"

namespace velmarine::rtc {
namespace {

// One I420 frame, planes packed.
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> planes[3];
    int planeWidth[3] = {};
    int planeHeight[3] = {};
};

Frame copyOf(GstVideoFrame &mapped)
{
    Frame frame;
    frame.width = GST_VIDEO_FRAME_WIDTH(&mapped);
    frame.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
    for (int p = 0; p < 3; ++p) {
        frame.planeWidth[p] = GST_VIDEO_FRAME_COMP_WIDTH(&mapped, p);
        frame.planeHeight[p] = GST_VIDEO_FRAME_COMP_HEIGHT(&mapped, p);
        const auto *data = static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, p));
        for (int y = 0; y < frame.planeHeight[p]; ++y) {
            const std::uint8_t *row = data + std::ptrdiff_t(y) * GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, p);
            frame.planes[p].insert(frame.planes[p].end(), row, row + frame.planeWidth[p]);
        }
    }
    return frame;
}

// `count` frames of a pipeline description ending in "appsink name=sink".
std::vector<Frame> framesOf(const std::string &description, int count)
{
    std::vector<Frame> frames;
    GError *rawError = nullptr;
    ElementPtr pipeline(gst_parse_launch(description.c_str(), &rawError));
    GErrorPtr error(rawError);
    if (!pipeline || error)
        return frames;
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    while (int(frames.size()) < count) {
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 5 * GST_SECOND);
        if (!sample)
            break;
        GstVideoInfo info;
        GstVideoFrame mapped;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
            && gst_video_frame_map(&mapped, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            frames.push_back(copyOf(mapped));
            gst_video_frame_unmap(&mapped);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return frames;
}

std::string caps(int width, int height)
{
    return "video/x-raw,format=I420,width=" + std::to_string(width) + ",height=" + std::to_string(height)
        + ",framerate=30/1";
}

// Where a plane's noise is, in the coordinates of the unmoved picture: the
// box around every pixel that differs from the same point of the next frame.
struct NoiseBox
{
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool contains(int u, int y) const { return u >= left && u < right && y >= top && y < bottom; }
};

int stepOf(int plane)
{
    return plane == 0 ? SyntheticPicture::kSpeed : SyntheticPicture::kSpeed / 2;
}

// Where pixel x of frame `index` sits in the unmoved picture.
int unmoved(int x, int index, int plane, int width)
{
    return int((std::int64_t(x) + std::int64_t(stepOf(plane)) * index) % width);
}

NoiseBox noiseOf(const std::vector<Frame> &frames, int plane)
{
    NoiseBox box;
    const int width = frames.front().planeWidth[plane];
    const int height = frames.front().planeHeight[plane];
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int next = (x - stepOf(plane) % width + width) % width;
                if (frames[i].planes[plane][std::size_t(y * width + x)]
                    == frames[i + 1].planes[plane][std::size_t(y * width + next)])
                    continue;
                const int u = unmoved(x, int(i), plane, width);
                box.left = std::min(box.left, u);
                box.right = std::max(box.right, u + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// The source's own moving bars, and ours: the same picture frame by frame, at
// sizes with and without an odd chroma width, and across the picture's edge;
// only the noise differs, new in every frame of both, in the same place and
// the same range. (Where the source's own picture changes other than by
// moving is left out of the comparison.)
TEST(SyntheticPicture, DrawsTheTestSourcesMovingBarsWithFreshNoise)
{
    gst_init(nullptr, nullptr);
    constexpr int kFrames = 90;  // more than a full turn of the 320-pixel picture (80 frames)
    struct Size
    {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{640, 360}, Size{320, 240}, Size{642, 362}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<Frame> expected = framesOf(
            "videotestsrc num-buffers=" + std::to_string(kFrames)
                + " horizontal-speed=" + std::to_string(SyntheticPicture::kSpeed) + " ! "
                + caps(size.width, size.height) + " ! appsink name=sink sync=false",
            kFrames);
        ASSERT_EQ(expected.size(), std::size_t(kFrames));

        SyntheticPicture picture;
        std::vector<Frame> drawn;
        GstVideoInfo info;
        gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, guint(size.width), guint(size.height));
        for (int i = 0; i < kFrames; ++i) {
            GstBuffer *buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
            GstVideoFrame mapped;
            ASSERT_TRUE(gst_video_frame_map(&mapped, &info, buffer, GST_MAP_WRITE));
            EXPECT_TRUE(picture.draw(mapped, std::uint64_t(i)));
            drawn.push_back(copyOf(mapped));
            gst_video_frame_unmap(&mapped);
            gst_buffer_unref(buffer);
        }

        for (int p = 0; p < 3; ++p) {
            const NoiseBox box = noiseOf(expected, p);
            if (p == 0) {
                ASSERT_GT(box.right, box.left) << "the source drew no noise";
            }
            const int width = expected.front().planeWidth[p];
            const int height = expected.front().planeHeight[p];
            for (int i = 0; i < kFrames; ++i) {
                const Frame &want = expected[std::size_t(i)];
                const Frame &got = drawn[std::size_t(i)];
                ASSERT_EQ(got.planes[p].size(), want.planes[p].size());
                int differing = 0;
                int noise = 0;
                int sameAsBefore = 0;
                int outOfRange = 0;  // of studio range
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const auto k = std::size_t(y * width + x);
                        if (!box.contains(unmoved(x, i, p, width), y)) {
                            differing += got.planes[p][k] != want.planes[p][k];
                            continue;
                        }
                        // The source's chroma also changes in its seam column at
                        // some sizes: left out; the noise is the luma's.
                        if (p != 0)
                            continue;
                        ++noise;
                        outOfRange += got.planes[p][k] < 16 || got.planes[p][k] > 235;
                        if (i > 0) {
                            // The same point of the picture one frame earlier.
                            const int before = (x + stepOf(p)) % width;
                            sameAsBefore += got.planes[p][k]
                                == drawn[std::size_t(i - 1)].planes[p][std::size_t(y * width + before)];
                        }
                    }
                }
                EXPECT_EQ(differing, 0) << "frame " << i << " plane " << p;
                EXPECT_EQ(outOfRange, 0) << "frame " << i << " plane " << p;
                EXPECT_LT(sameAsBefore, noise / 20 + 1) << "frame " << i << " plane " << p << ": stale noise";
            }
        }
    }
}

}  // namespace
}  // namespace velmarine::rtc

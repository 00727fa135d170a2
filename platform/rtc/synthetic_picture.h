#pragma once

#include <gst/gst.h>
#include <gst/video/video.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// The synthetic camera's picture: the test source's colour bars moving left
// four pixels a frame, with fresh noise in their noisy corner, as the test
// source draws them itself at that speed. Drawing every frame that way costs
// about a sixth of a core at 720p30 (as much as decoding the call's video);
// here the bars are drawn once, and each frame is their rows moved along
// (two copies per row) and new noise, on top of a test source set to black.
// Used on the source's streaming thread only.
class VELMARINE_PLATFORM_EXPORT SyntheticPicture
{
public:
    static constexpr int kSpeed = 4;  // pixels per frame, leftwards

    // Makes `testSource` (a videotestsrc) draw black, and draws the picture
    // over each buffer it makes, in I420; the source is held to I420.
    static GstElement *wrap(GstElement *testSource);

    // Draws picture number `index` into `frame` (I420, mapped for writing);
    // false when it cannot (another format, or the bars could not be drawn).
    bool draw(GstVideoFrame &frame, std::uint64_t index);

private:
    struct Plane
    {
        std::vector<std::uint8_t> pixels;  // the bars, rows packed
        int width = 0;
        int height = 0;
        // Where the noise is, in the unmoved picture, and its range of values.
        int noiseTop = 0, noiseBottom = 0, noiseLeft = 0, noiseRight = 0;
        std::uint8_t noiseLow = 0, noiseHigh = 0;
    };

    bool prepare(const GstVideoInfo &info);
    void drawPlane(const Plane &plane, std::uint8_t *data, int stride, int shift);
    std::uint64_t nextRandom();

    GstVideoInfo m_info{};
    bool m_prepared = false;
    bool m_failed = false;
    std::array<Plane, 3> m_planes;
    std::uint64_t m_random = 0x9e3779b97f4a7c15ULL;
};

}  // namespace velmarine::rtc

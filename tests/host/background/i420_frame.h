#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

#include "platform/rtc/video_frame.h"

namespace velmarine::test {

// A camera frame as the engine hands it to a processor: three I420 planes,
// with rows padded beyond the width, as a capture buffer may have.
class I420Frame
{
public:
    static constexpr int kPadding = 16;

    explicit I420Frame(const cv::Mat &bgr, int rotation = 0, std::int64_t timestampNs = 0);

    rtc::VideoFrame &frame() { return m_frame; }
    // The planes as they are now, as BGR.
    cv::Mat toBgr() const;
    // The planes' bytes, padding included, for exact comparisons.
    std::vector<std::uint8_t> bytes() const;

private:
    std::vector<std::uint8_t> m_planes[3];
    rtc::VideoFrame m_frame;
};

// Mean absolute difference per channel value between two pictures.
double meanDifference(const cv::Mat &a, const cv::Mat &b);
// Mean squared Laplacian of the grey picture: how much fine detail it has.
double detailEnergy(const cv::Mat &bgr);

}  // namespace velmarine::test

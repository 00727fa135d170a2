/*
 * Turns a BGR picture into the padded I420 planes of a video frame and back, and measures pictures
 * for the tests. The frame points into planes the object owns, so what a processor writes there is
 * what toBgr() reads. Width and height must be even, as OpenCV's I420 conversion demands.
 */
#include "tests/host/background/i420_frame.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace velmarine::test {

I420Frame::I420Frame(const cv::Mat &bgr, int rotation, std::int64_t timestampNs)
{
    const int w = bgr.cols, h = bgr.rows;
    cv::Mat i420;
    cv::cvtColor(bgr, i420, cv::COLOR_BGR2YUV_I420);
    const int widths[3] = {w, w / 2, w / 2};
    const int heights[3] = {h, h / 2, h / 2};
    const std::uint8_t *src = i420.data;
    for (int p = 0; p < 3; ++p) {
        const int stride = widths[p] + kPadding;
        // Padding gets a fixed value, so bytes() also reveals writes past a row's width. A 64x48
        // picture has strides of 80, 48 and 48.
        m_planes[p].assign(std::size_t(stride * heights[p]), 0xEE);
        for (int y = 0; y < heights[p]; ++y)
            std::memcpy(m_planes[p].data() + y * stride, src + y * widths[p], std::size_t(widths[p]));
        src += widths[p] * heights[p];
        m_frame.planes[p] = m_planes[p].data();
        m_frame.strides[p] = stride;
    }
    m_frame.width = w;
    m_frame.height = h;
    m_frame.rotation = rotation;
    m_frame.timestampNs = timestampNs;
}

cv::Mat I420Frame::toBgr() const
{
    const int w = m_frame.width, h = m_frame.height;
    cv::Mat i420(h * 3 / 2, w, CV_8UC1);
    std::uint8_t *dst = i420.data;
    const int widths[3] = {w, w / 2, w / 2};
    const int heights[3] = {h, h / 2, h / 2};
    for (int p = 0; p < 3; ++p) {
        // Copying row by row drops the padding, which OpenCV's packed layout has no room for.
        for (int y = 0; y < heights[p]; ++y)
            std::memcpy(dst + y * widths[p], m_planes[p].data() + y * m_frame.strides[p], std::size_t(widths[p]));
        dst += widths[p] * heights[p];
    }
    cv::Mat bgr;
    cv::cvtColor(i420, bgr, cv::COLOR_YUV2BGR_I420);
    return bgr;
}

std::vector<std::uint8_t> I420Frame::bytes() const
{
    std::vector<std::uint8_t> all;
    for (const auto &plane : m_planes)
        all.insert(all.end(), plane.begin(), plane.end());
    return all;
}

double meanDifference(const cv::Mat &a, const cv::Mat &b)
{
    cv::Mat diff;
    // Both pictures need the same size and type.
    cv::absdiff(a, b, diff);
    const cv::Scalar m = cv::mean(diff);
    return (m[0] + m[1] + m[2]) / 3.0;
}

double detailEnergy(const cv::Mat &bgr)
{
    cv::Mat grey, laplacian;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // Float output keeps negative responses, which 8 bits would cut to 0; squaring then stops
    // opposite signs from cancelling.
    cv::Laplacian(grey, laplacian, CV_32F);
    return cv::mean(laplacian.mul(laplacian))[0];
}

}  // namespace velmarine::test

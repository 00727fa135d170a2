/*
 * Wraps one swscale context, set up once for a fixed picture size and then used for each picture;
 * a failed setup leaves it null, and convert then returns false.
 */
#include "host/recorder/rgba_to_yuv_converter.h"

#include <limits>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace velmarine::host {

RgbaToYuvConverter::RgbaToYuvConverter(int width, int height)
    : m_width(width)
    , m_height(height)
{
    m_context.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr));
    if (!m_context)
        return;
    // Full-range RGB in, BT.709 limited-range YUV out: what the file is tagged with.
    const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 and 0 after the tables select full and limited range; the last three values are
    // neutral brightness, contrast and saturation.
    sws_setColorspaceDetails(m_context.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
}

bool RgbaToYuvConverter::accepts(const std::uint8_t *rgba, std::int64_t stride) const
{
    // Four bytes per pixel: a width of 1920 needs a stride of at least 7680. swscale takes strides
    // as int, hence the upper limit.
    return m_context && rgba && stride >= std::int64_t{m_width} * 4 && stride <= std::numeric_limits<int>::max();
}

bool RgbaToYuvConverter::convert(const std::uint8_t *rgba, std::int64_t stride, AVFrame *yuv) const
{
    if (!accepts(rgba, stride))
        return false;
    const std::uint8_t *source[4] = {rgba, nullptr, nullptr, nullptr};
    const int sourceStride[4] = {static_cast<int>(stride), 0, 0, 0};
    return sws_scale(m_context.get(), source, sourceStride, 0, m_height, yuv->data, yuv->linesize) == m_height;
}

}  // namespace velmarine::host

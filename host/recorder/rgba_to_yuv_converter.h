#pragma once

#include <cstdint>

#include "host/recorder/ffmpeg_ptr.h"

struct AVFrame;

namespace velmarine::host {

// Converts RGBA pictures to YUV 4:2:0 (BT.709, limited range) in one pass,
// reading the source with its own row stride.
class RgbaToYuvConverter
{
public:
    RgbaToYuvConverter(int width, int height);
    RgbaToYuvConverter(const RgbaToYuvConverter &) = delete;
    RgbaToYuvConverter &operator=(const RgbaToYuvConverter &) = delete;

    bool isValid() const { return m_context != nullptr; }
    // Whether convert() can read pictures from `rgba` with this row stride.
    bool accepts(const std::uint8_t *rgba, std::int64_t stride) const;
    // `width` x `height` pixels of `rgba` into the planes of a YUV420P frame of that size.
    bool convert(const std::uint8_t *rgba, std::int64_t stride, AVFrame *yuv) const;

private:
    int m_width;
    int m_height;
    SwsContextPtr m_context;
};

}  // namespace velmarine::host

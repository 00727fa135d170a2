#pragma once

#include <cstdint>

namespace velmarine::rtc {

// One camera frame in planar I420 (the layout the encoder takes), writable
// while a frame processor holds it. Plane 0 is luma (width x height), planes
// 1 and 2 are the half-size U and V planes.
struct VideoFrame
{
    int width = 0;
    int height = 0;
    std::uint8_t *planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
    int rotation = 0;              // degrees: 0, 90, 180 or 270
    std::int64_t timestampNs = 0;  // presentation time of the frame
};

// A per-frame hook on a local video track. onFrame runs on the track's
// streaming thread for every frame, before the frame reaches the preview and the
// calls, and may rewrite the pixels in place.
class VideoFrameProcessor
{
public:
    virtual ~VideoFrameProcessor() = default;
    virtual void onFrame(VideoFrame &frame) = 0;
};

}  // namespace velmarine::rtc

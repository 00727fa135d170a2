/*
 * Finds the picture size and frame divisor for a bitrate. forBitrate() walks from the current
 * step, down while the bits per pixel are too few, then up while the next larger picture has them
 * with the margin; at() builds the layer for each step tried.
 */
#include "platform/rtc/send_ladder.h"

#include <algorithm>

namespace velmarine::rtc {

namespace {

// The picture's scale at each step, in eighths.
constexpr int kEighths[SendLayer::kSteps] = {8, 6, 4, 3, 2, 2};

int evenScaled(int size, int eighths)
{
    // Clearing the lowest bit rounds down to even: 1080 at 3 eighths is 405, which becomes 404.
    return std::max(2, (size * eighths / 8) & ~1);
}

double bitsPerPixel(int kbps, const SendLayer &layer, int frameRate)
{
    const double pixelsPerSecond = double(layer.width) * layer.height * frameRate / layer.frameDivisor;
    return pixelsPerSecond > 0 ? kbps * 1000.0 / pixelsPerSecond : 0;
}

}  // namespace

SendLayer SendLayer::at(int step, int captureWidth, int captureHeight)
{
    step = std::clamp(step, 0, kSteps - 1);
    SendLayer layer;
    layer.step = step;
    layer.width = evenScaled(captureWidth, kEighths[step]);
    layer.height = evenScaled(captureHeight, kEighths[step]);
    layer.frameDivisor = step == kSteps - 1 ? 2 : 1;
    return layer;
}

SendLayer SendLayer::forBitrate(int kbps, int captureWidth, int captureHeight, int frameRate, int currentStep)
{
    int step = std::clamp(currentStep, 0, kSteps - 1);
    while (step < kSteps - 1 && bitsPerPixel(kbps, at(step, captureWidth, captureHeight), frameRate) < kMinBitsPerPixel)
        ++step;
    // For 1280x720 at 30 frames, step 0 is left below about 1659 kbit/s and regained from about
    // 2212.
    while (step > 0
           && bitsPerPixel(kbps, at(step - 1, captureWidth, captureHeight), frameRate) >= kMinBitsPerPixel * kUpMargin)
        --step;
    return at(step, captureWidth, captureHeight);
}

}  // namespace velmarine::rtc

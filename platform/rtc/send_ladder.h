#pragma once

#include "platform/platform_export.h"

namespace velmarine::rtc {

// The picture a video bitrate can carry: below about 0.06 bits per pixel the
// encoder starves and the far end sees smeared or frozen frames, so the size
// steps down first (3/4, 1/2, 3/8, 1/4 of the capture) and then the frame
// rate halves. Steps back up need a third more than the step down did, so a
// rate near a threshold does not flap.
struct VELMARINE_PLATFORM_EXPORT SendLayer
{
    static constexpr double kMinBitsPerPixel = 0.06;
    static constexpr double kUpMargin = 4.0 / 3.0;
    static constexpr int kSteps = 6;  // 0: full size; 1-4: smaller; 5: smallest at half rate

    int step = 0;
    int width = 0;  // even
    int height = 0;
    int frameDivisor = 1;  // send one frame in this many

    static SendLayer at(int step, int captureWidth, int captureHeight);
    // The layer for a bitrate, starting from the current step.
    static SendLayer forBitrate(int kbps, int captureWidth, int captureHeight, int frameRate, int currentStep);
};

}  // namespace velmarine::rtc

#pragma once

#include "platform/platform_export.h"

namespace velmarine::rtc {

// Shortens a stretch of decoded voice without a click or a change of pitch:
// the start is cross-faded into the same waveform a whole number of its
// periods later, and what lay between is left out. A voice that must catch up
// with a shorter playout delay plays a little faster for a moment instead of
// skipping.
class VELMARINE_PLATFORM_EXPORT VoiceShortening
{
public:
    // The cross-fade, and the least that is left out: 2.5 ms and 1 ms at 48 kHz.
    static constexpr int kOverlap = 120;
    static constexpr int kShortest = 48;

    // Mono samples, changed in place; leaves out at most `most` of them and
    // returns how many (the first count - result samples are the voice).
    // None when the stretch is too short for a cross-fade and the gap.
    static int shorten(float *samples, int count, int most);
};

}  // namespace velmarine::rtc

/*
 * Folds the light values of a look into one gain per colour channel and a shared offset.
 */
#include "app/looks/look_color_filter.h"

#include "app/looks/look_settings.h"

namespace velmarine::looks {

core::ColorMatrix lookColorFilter(const LookSettings &look)
{
    const bool on = look.beautyOn();
    const double s = look.softLook();
    const double c = look.contrast();
    const double w = look.warmth();
    // With beauty on, contrast 1 and soft look 0.5, the gain is 0.96. The offset's first part is
    // then 0.04 * 128 = 5.12, which keeps 128 at 128, and the glow adds 0.03 * 255 = 7.65.
    const double gain = on ? c * (1 - 0.08 * s) : c;
    const double warmthShift = 0.22 * w;
    const double redLift = on ? 0.04 * s : 0.0;
    const double glow = on ? 0.06 * s : 0.0;
    // In 8-bit channel steps.
    const double offset = (1 - gain) * 128 + (look.brightness() + 0.7 * look.exposure() + glow) * 255;

    const auto f = [](double v) { return float(v); };
    return core::ColorMatrix({
        f((1 + warmthShift + redLift) * gain),
        0,
        0,
        0,
        f(offset),  //
        0,
        f((1 + 0.05 * w) * gain),
        0,
        0,
        f(offset),  //
        0,
        0,
        f(gain * (1 - warmthShift)),
        0,
        f(offset),  //
        0,
        0,
        0,
        1,
        0,
    });
}

}  // namespace velmarine::looks

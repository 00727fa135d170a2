/*
 * Colour arithmetic on 8-bit channels. Mixing works on the stored sRGB values, while
 * relativeLuminance() linearises them first; contrastInk() and darkenUntilReadable() compare that
 * luminance with fixed thresholds.
 */
#include "app/ui/paint/color_tools.h"

#include <algorithm>
#include <cmath>

namespace velmarine::ui {

namespace {

constexpr QRgb kDarkInk = 0xFF101014;
constexpr double kInkLuminance = 0.4;
constexpr double kReadableLuminance = 0.16;
constexpr double kDarkenStep = 0.15;

// Undoes the sRGB encoding, with a straight line near black and a power curve above it: 255 gives
// 1, but 128 only about 0.22.
double linearChannel(double channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Clamping keeps the channel valid when t lies outside 0..1.
int lerpChannel(int from, int to, double t)
{
    return std::clamp(int(std::lround(from + (to - from) * t)), 0, 255);
}

}  // namespace

QColor withAlpha(const QColor &colour, double alpha)
{
    QColor c = colour;
    c.setAlpha(std::clamp(int(std::lround(alpha * 255.0)), 0, 255));
    return c;
}

QColor mixColors(const QColor &from, const QColor &to, double t)
{
    return QColor(lerpChannel(from.red(), to.red(), t), lerpChannel(from.green(), to.green(), t),
                  lerpChannel(from.blue(), to.blue(), t), lerpChannel(from.alpha(), to.alpha(), t));
}

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * linearChannel(colour.red()) + 0.7152 * linearChannel(colour.green())
        + 0.0722 * linearChannel(colour.blue());
}

QColor contrastInk(const QColor &colour)
{
    return relativeLuminance(colour) > kInkLuminance ? QColor::fromRgba(kDarkInk) : QColor(Qt::white);
}

QColor darkenUntilReadable(const QColor &colour)
{
    // Ends: each step takes 15 % off every channel, and luminance 0.16 is
    // reached while the channels are far above the few steps rounding could hold.
    QColor c = colour;
    // White takes six steps, through 217, 184, 156, 133 and 113 to 96. The black mixed in is
    // opaque, so a translucent colour also gains alpha with each step.
    while (relativeLuminance(c) > kReadableLuminance)
        c = mixColors(c, QColor(0, 0, 0, 255), kDarkenStep);
    return c;
}

}  // namespace velmarine::ui

/*
 * Holds the row's arithmetic, free of widgets and state: a card's look at a distance, and the page
 * a released row stops on.
 */
#include "app/studio/carousel/carousel_rules.h"

#include <algorithm>
#include <cmath>

#include "app/studio/carousel/carousel_style.h"

namespace velmarine::studio {

using namespace carousel_style;

CardPresentation presentCard(double page, int index)
{
    // std::abs gives +0 for -0, so a card exactly in the middle has t = 0.
    const double t = std::clamp(std::abs(page - index), 0.0, kMaxDistance);
    // One page away gives opacity 0.68 and scale 0.86; at the 1.5 limit they are 0.52 and 0.79.
    return {t, std::clamp(1.0 - kOpacityPerPage * t, kMinOpacity, 1.0), 1.0 - kScalePerPage * t, t < kSelectedBelow};
}

int settlePage(double page, double velocity, int count)
{
    if (!std::isfinite(page))
        page = 0;
    // Half a page shifts the rounding: 1.2 settles on 1 at rest, but a forward fling makes it 1.7
    // and settles on 2.
    if (velocity > kFlingPixelsPerSecond)
        page += 0.5;
    else if (velocity < -kFlingPixelsPerSecond)
        page -= 0.5;
    return std::clamp(int(std::lround(page)), 0, std::max(0, count - 1));
}

}  // namespace velmarine::studio

#pragma once

#include <functional>

#include "app/looks/design_tab.h"

namespace velmarine::studio {

// What the carousel's cards open, one action per kind of card, wired by the
// studio page: the people sheet ("Panels"), the video-shape sheet ("Aspect")
// and the look sheet on a tab (the three look cards). An empty action opens
// nothing; the card still slides to the middle.
struct QuickSettingsActions
{
    std::function<void()> onPeople;
    std::function<void()> onShape;
    std::function<void(looks::DesignTab)> openLook;
};

}  // namespace velmarine::studio

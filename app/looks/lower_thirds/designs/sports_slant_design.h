#pragma once

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Sports Slant: slanted match-day bars with bold italic type.
class SportsSlantDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;

    // The slant of every bar, in logical pixels.
    static double slant(bool compact) { return compact ? 8 : 11; }
};

}  // namespace velmarine::looks

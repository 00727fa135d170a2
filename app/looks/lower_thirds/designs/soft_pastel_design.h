#pragma once

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Soft Pastel: a rounded pastel card with an initials bubble.
class SoftPastelDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;
};

}  // namespace velmarine::looks

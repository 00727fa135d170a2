#pragma once

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Gold Seal: a gold initials medallion over the left end of a midnight plate.
class GoldSealDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;
};

}  // namespace velmarine::looks

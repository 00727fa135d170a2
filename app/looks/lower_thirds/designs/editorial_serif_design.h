#pragma once

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Editorial Documentary: serif type on a black fade with a short gold rule.
class EditorialSerifDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;
};

}  // namespace velmarine::looks

#pragma once

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Fine Underline: light type straight on the picture over one thin line, no box.
class FineUnderlineDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;
};

}  // namespace velmarine::looks

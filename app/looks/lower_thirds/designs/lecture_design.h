#pragma once

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Lecture: a deep green plate with a graduation-cap badge.
class LectureDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;
};

}  // namespace velmarine::looks

#pragma once

#include "app/looks/lower_thirds/lower_third_template_id.h"

namespace velmarine::looks {

class LowerThirdDesign;

// The design index a template index dispatches to: 0 to 15 to their own
// design, every other index to the last one (the gold seal).
int lowerThirdDesignIndex(int templateIndex);

// The design that draws the template's plates; null for a design not built yet.
const LowerThirdDesign *lowerThirdDesign(LowerThirdTemplateId id);

}  // namespace velmarine::looks

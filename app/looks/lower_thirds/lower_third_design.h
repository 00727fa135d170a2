#pragma once

#include "app/looks/lower_thirds/lower_third_plate.h"
#include "app/ui/paint/paint_node.h"

namespace velmarine::looks {

// One lower-third design: builds the plate's drawing, sized by its content
// (the caller scales it down to fit). One class per design; the dispatch in
// lower_third_designs.h picks it by the template's index.
class LowerThirdDesign
{
public:
    virtual ~LowerThirdDesign() = default;

    virtual ui::PaintNodePtr build(const LowerThirdPlate &plate) const = 0;
};

}  // namespace velmarine::looks

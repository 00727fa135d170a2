#pragma once

#include <QColor>

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Warm Elegant: an ivory card with a serif name and a fine divider with a
// diamond above the title.
class WarmElegantDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;

    // The divider's colour: the accent, darkened until readable only when it
    // is very light (it sits on ivory).
    static QColor dividerColour(const QColor &accent);
    // The title's colour: the accent darkened until readable, always.
    static QColor titleColour(const QColor &accent);
};

}  // namespace velmarine::looks

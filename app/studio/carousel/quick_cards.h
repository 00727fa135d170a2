#pragma once

#include <array>

#include "app/looks/cards/look_card_info.h"
#include "app/studio/carousel/quick_settings_actions.h"

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::looks {
class LooksModel;
}

namespace velmarine::studio {

// The carousel's five cards from the current studio and look, in their order:
// "Panels", "Aspect", "Lower thirds", "Beauty & light", "Background".
std::array<looks::LookCardInfo, 5> buildQuickCards(const core::StudioModel &model, const looks::LooksModel &looks,
                                                   const QuickSettingsActions &actions);

}  // namespace velmarine::studio

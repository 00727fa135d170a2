#pragma once

#include <QMargins>

namespace velmarine::ui::glass_style {

// The soft drop shadow of glass panels, tiles and round buttons.
inline constexpr double kShadowBlur = 10.0;
inline constexpr double kShadowOffsetY = 4.0;
// Room a widget keeps around its box so its shadow is not cut off.
inline constexpr QMargins kShadowMargins{10, 6, 10, 14};

inline constexpr double kPanelOutline = 1.2;

}  // namespace velmarine::ui::glass_style

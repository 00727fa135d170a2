/*
 * Pixel sizes and overlay opacities that RoundIconButton uses for its size hint and painting.
 */
#pragma once

namespace velmarine::ui::round_icon_button_style {

inline constexpr int kDiameter = 46;
inline constexpr int kIconSize = 22;
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.16;

}  // namespace velmarine::ui::round_icon_button_style

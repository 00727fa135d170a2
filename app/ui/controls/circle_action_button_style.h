#pragma once

namespace velmarine::ui::circle_action_button_style {

// A disc with an icon above a label of up to two lines.
inline constexpr int kDiameter = 66;
inline constexpr int kMargin = 4;  // room for the outline's antialiasing
inline constexpr int kIcon = 22;
inline constexpr double kFont = 10.0;
inline constexpr int kWeight = 800;
inline constexpr double kBorder = 1.6;
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.16;

}  // namespace velmarine::ui::circle_action_button_style

/*
 * Fixed sizes of the dropdown button, shared by its size hint and its painting.
 */
#pragma once

namespace velmarine::ui::dropdown_button_style {

inline constexpr int kHeight = 40;
inline constexpr int kIcon = 20;
inline constexpr double kFont = 14.0;
inline constexpr int kLabelWidth = 130;
inline constexpr int kPaddingH = 12;

}  // namespace velmarine::ui::dropdown_button_style

#pragma once

namespace velmarine::ui::choice_chip_style {

// The pills of the sheets' chip rows (recording quality, move to panel).
inline constexpr int kHeight = 36;
inline constexpr int kPaddingH = 14;
inline constexpr int kRowSpacing = 8;  // between chips and between wrapped rows
inline constexpr double kFont = 14.0;
inline constexpr int kWeight = 700;
inline constexpr double kSelectedFill = 0.18;  // accent at this opacity

}  // namespace velmarine::ui::choice_chip_style

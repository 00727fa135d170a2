/*
 * Pixel sizes, font values and overlay strengths for SheetListRow.
 */
#pragma once

namespace velmarine::ui::sheet_list_row_style {

inline constexpr int kHeight = 52;
inline constexpr int kPaddingH = 12;
inline constexpr int kIcon = 24;
// Separates the title from the leading icon, and from the trailing one when set.
inline constexpr int kGap = 16;
inline constexpr double kFont = 15.0;
inline constexpr int kWeight = 600;
inline constexpr int kRadius = 12;
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.16;

}  // namespace velmarine::ui::sheet_list_row_style

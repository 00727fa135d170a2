/*
 * Holds the panel sheet's measures and font settings in one place; the content's top margin and
 * the painted handle are computed from the same constants, so changing one of these moves both
 * together.
 */
#pragma once

namespace velmarine::studio::panel_sheet_style {

inline constexpr int kPaddingH = 16;
inline constexpr int kPaddingTop = 10;
inline constexpr int kPaddingBottom = 20;
inline constexpr int kHandleWidth = 44;
inline constexpr int kHandleHeight = 4;
inline constexpr int kHandleGap = 14;
inline constexpr double kTitleFont = 20.0;
inline constexpr int kTitleWeight = 900;
inline constexpr int kTitleGap = 12;
inline constexpr double kTextFont = 14.0;
inline constexpr double kLabelFont = 13.0;
inline constexpr int kLabelWeight = 800;
inline constexpr int kLabelGap = 8;

// The "Name & title" dialog's content width.
inline constexpr int kNameDialogWidth = 380;

}  // namespace velmarine::studio::panel_sheet_style

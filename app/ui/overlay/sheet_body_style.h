/*
 * Colours, pixel sizes and font values that SheetBody uses for its layout and painting.
 */
#pragma once

#include <QColor>

namespace velmarine::ui::sheet_body_style {

inline constexpr QColor kFillDark{0x1B, 0x1E, 0x2B};
inline constexpr QColor kFillLight{0xF1, 0xF3, 0xFF};
inline constexpr int kTopRadius = 28;
// A double, so that halving it for the inset gives 0.5 and not an integer zero.
inline constexpr double kOutline = 1.0;
inline constexpr int kPaddingH = 16;
inline constexpr int kPaddingTop = 10;
inline constexpr int kPaddingBottom = 20;  // the bottom system inset is zero on the desktop
inline constexpr int kHandleWidth = 44;
inline constexpr int kHandleHeight = 4;
inline constexpr double kHandleOpacity = 0.5;
// Measured from the handle's lower edge, at 10 + 4 = 14.
inline constexpr int kHandleGap = 14;
inline constexpr double kTitleSize = 20;
inline constexpr int kTitleWeight = 900;
inline constexpr int kTitleGap = 14;
inline constexpr int kRowSpacing = 10;

}  // namespace velmarine::ui::sheet_body_style

/*
 * Compile-time sizes, font values, overlay strengths and spinner timing for drawing a text or
 * filled button, with no logic of their own.
 */
#pragma once

#include <QColor>

namespace velmarine::ui::app_button_style {

inline constexpr int kHeight = 40;
inline constexpr int kTextPadding = 12;
inline constexpr int kFilledPadding = 24;
inline constexpr int kIconSize = 18;
inline constexpr int kIconGap = 8;
inline constexpr int kFontSize = 14;
inline constexpr int kFontWeight = 700;
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.14;
inline constexpr double kDisabledOpacity = 0.38;
inline constexpr int kSpinnerSize = 16;
inline constexpr double kSpinnerStroke = 2.0;
// At 40 ms a step the spinner advances 25 times a second.
inline constexpr int kSpinnerStepMs = 40;
inline constexpr QColor kOnAccentDark{0x0C, 0x0E, 0x14};  // label on the light accent of the dark theme

}  // namespace velmarine::ui::app_button_style

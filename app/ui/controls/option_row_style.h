/*
 * Sizes, font values, opacities and icon colours from which OptionRow computes its height and
 * paints itself.
 */
#pragma once

#include <QColor>

#include <array>

namespace velmarine::ui::option_row_style {

inline constexpr int kRadius = 18;
inline constexpr int kPadding = 12;
inline constexpr int kGap = 12;
// Sets the least height of a row: 42 + 2 * 12 = 66 px.
inline constexpr int kIconBox = 42;
inline constexpr int kIconBoxRadius = 12;
inline constexpr int kIconSize = 24;
inline constexpr int kCheckSize = 24;
inline constexpr double kTitleSize = 16;
inline constexpr int kTitleWeight = 800;
inline constexpr double kSubtitleSize = 12.5;
inline constexpr double kSelectedFillOpacity = 0.14;
inline constexpr double kSelectedOutline = 1.8;
inline constexpr double kOutline = 1.0;
inline constexpr double kHoverOverlay = 0.06;
inline constexpr double kPressedOverlay = 0.12;

// The icon square's diagonal gradient, top-left to bottom-right.
struct GradientStop
{
    double at;
    QColor colour;
};
// Positions run from 0 to 1 in rising order. The painting loops over the array, whose size is
// deduced, so a stop can be added here alone.
inline constexpr std::array kIconGradient{
    GradientStop{0.0, QColor(0x72, 0xEF, 0xDD)},
    GradientStop{0.45, QColor(0x81, 0x8C, 0xF8)},
    GradientStop{0.75, QColor(192, 132, 252)},
    GradientStop{1.0, QColor(0xF4, 0x72, 0xB6)},
};

}  // namespace velmarine::ui::option_row_style

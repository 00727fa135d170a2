/*
 * Holds the measures and colours the action tile is laid out and painted with. The size hints and
 * the layout share the paddings, gaps and disc size, so a change here moves both together.
 */
#pragma once

#include <QColor>

namespace velmarine::ui::action_tile_style {

inline constexpr int kDefaultHeight = 56;
inline constexpr double kDefaultFontSize = 13.0;
inline constexpr int kLabelWeight = 800;
inline constexpr int kPaddingH = 14;
inline constexpr int kPaddingV = 6;
inline constexpr int kDiscDiameter = 30;
inline constexpr int kDiscIconSize = 18;
inline constexpr int kGap = 8;
inline constexpr int kStackedGap = 4;
inline constexpr int kStackedRadius = 18;
inline constexpr int kStackedMaxLines = 2;
// A preferred width, not a hard limit: the minimum size hint may be smaller.
inline constexpr int kMinFillWidth = 96;

// The fourth number is alpha: 0x33 is 51 of 255, or 20 percent white, and 0xE6 about 90 percent.
inline constexpr QColor kSelectedFillDark{255, 255, 255, 0x33};
inline constexpr QColor kSelectedFillLight{255, 255, 255, 0xE6};
inline constexpr double kSelectedOutlineOpacity = 0.7;
inline constexpr double kSelectedOutline = 1.6;
inline constexpr double kOutline = 1.2;

inline constexpr QColor kBadgeColor{0x14, 0xB8, 0x8A};
inline constexpr double kBadgeFillOpacity = 0.16;
inline constexpr double kBadgeOutlineOpacity = 0.5;
inline constexpr double kBadgeFontSize = 10.0;
inline constexpr int kBadgeWeight = 900;
inline constexpr int kBadgePaddingH = 8;
// Half of it is the corner radius, which makes the badge a pill.
inline constexpr int kBadgeHeight = 18;

inline constexpr double kHoverOverlay = 0.06;
inline constexpr double kPressedOverlay = 0.12;

}  // namespace velmarine::ui::action_tile_style

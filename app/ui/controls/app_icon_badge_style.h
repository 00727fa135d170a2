/*
 * Proportions, colours and the icon's resource path for the badge; the fractions have to be
 * multiplied by its size before use.
 */
#pragma once

#include <QColor>

namespace velmarine::ui::app_icon_badge_style {

// Fractions of the badge's size s.
inline constexpr double kCornerRadius = 0.3;
inline constexpr double kImageInset = 0.09;
inline constexpr double kImageRadius = 0.22;
// Smaller than the blur, so the glow still reaches 0.2 s above the badge and 0.4 s below it.
inline constexpr double kGlowOffset = 0.1;
inline constexpr double kGlowBlur = 0.3;

inline constexpr QColor kGradientStart{0xD9, 0xCC, 0xFF, 140};  // 55 %
inline constexpr QColor kGradientEnd{0x9B, 0x87, 0xF5, 102};    // 40 %
inline constexpr QColor kOutline{255, 255, 255, 153};           // 60 %
inline constexpr double kOutlineWidth = 1.2;
inline constexpr QColor kGlow{0x8B, 0x5C, 0xF6, 89};  // 35 %

inline constexpr const char *kIconResource = ":/assets/velmarine-icon.png";

}  // namespace velmarine::ui::app_icon_badge_style

/*
 * Gives the settings widgets one set of sizes, font sizes, weights and a danger colour as
 * compile-time constants. The text field and the switch row read their geometry from here, so a
 * changed value moves what they paint.
 */
#pragma once

#include <QColor>

namespace velmarine::settings::settings_style {

inline constexpr int kPaddingH = 20;
inline constexpr int kPaddingTop = 12;
inline constexpr int kPaddingBottom = 28;
inline constexpr int kHandleWidth = 44;
inline constexpr int kHandleHeight = 4;
inline constexpr double kTitleFont = 22.0;
inline constexpr int kTitleWeight = 900;
inline constexpr double kSectionFont = 13.0;
inline constexpr int kSectionWeight = 800;
inline constexpr int kSectionTopGap = 18;
inline constexpr int kSectionBottomGap = 8;
inline constexpr double kCaptionFont = 12.0;

// Text fields.
inline constexpr int kFieldGap = 12;
inline constexpr int kFieldHeight = 56;
inline constexpr int kFieldRadius = 14;
inline constexpr int kFieldPaddingH = 14;
inline constexpr double kFieldLabelFont = 12.0;
inline constexpr double kFieldTextFont = 16.0;
inline constexpr int kFieldTextWeight = 700;

// Rows.
inline constexpr int kRowHeight = 56;
inline constexpr int kRowTallHeight = 68;
inline constexpr int kRowIcon = 24;
// Also kept free between a switch row's text and its switch.
inline constexpr int kRowGap = 16;
inline constexpr int kRowPaddingH = 4;
inline constexpr double kRowTitleFont = 15.0;
inline constexpr int kRowTitleWeight = 700;
inline constexpr double kRowSubtitleFont = 12.5;
inline constexpr int kDot = 12;
inline constexpr QColor kDanger{0xE5, 0x3E, 0x4D};  // FFE53E4D

// The switch.
inline constexpr int kSwitchWidth = 52;
// Also sets the roundness of the track, whose radius is half this height: 32 gives ends of radius
// 16.
inline constexpr int kSwitchHeight = 32;

}  // namespace velmarine::settings::settings_style

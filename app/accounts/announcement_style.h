#pragma once

#include <QColor>

namespace velmarine::accounts::announcement_style {

// The news sheet's and the dialog's surface.
inline constexpr QColor kSurfaceDark{0x35, 0x39, 0x49};   // FF353949
inline constexpr QColor kSurfaceLight{0xF1, 0xF3, 0xFF};  // FFF1F3FF

// The news sheet: opens at 70 % of the window's height, dragged between 25 and 92 %.
inline constexpr double kSheetInitial = 0.70;
inline constexpr double kSheetMin = 0.25;
inline constexpr double kSheetMax = 0.92;
inline constexpr int kSheetPaddingH = 20;
inline constexpr int kSheetPaddingTop = 12;
inline constexpr int kSheetPaddingBottom = 24;
inline constexpr int kHandleWidth = 44;
inline constexpr int kHandleHeight = 4;
inline constexpr double kHeadingFont = 20.0;
inline constexpr int kHeadingWeight = 900;
inline constexpr double kEmptyFont = 14.0;

// One announcement's row in the sheet.
inline constexpr int kRowHeight = 64;
inline constexpr int kRowIcon = 28;
inline constexpr int kRowGap = 14;
inline constexpr int kRowPaddingH = 8;
inline constexpr double kRowTitleFont = 15.0;
inline constexpr int kRowTitleWeight = 800;
inline constexpr double kRowDateFont = 12.0;
inline constexpr int kDot = 12;

// The dialog's body.
inline constexpr double kBodyFont = 14.0;
inline constexpr double kBodyLineHeight = 1.35;
inline constexpr double kDateFont = 12.0;
inline constexpr int kDialogContentWidth = 400;

// The banner under the top bar.
inline constexpr int kBannerMarginH = 16;
inline constexpr int kBannerMarginTop = 10;
inline constexpr int kBannerRadius = 18;
inline constexpr int kBannerPaddingH = 14;
inline constexpr int kBannerPaddingV = 8;
inline constexpr int kBannerIcon = 22;
inline constexpr int kBannerGap = 12;
inline constexpr double kBannerHeaderFont = 11.0;
inline constexpr int kBannerHeaderWeight = 800;
inline constexpr double kBannerTitleFont = 14.0;
inline constexpr int kBannerTitleWeight = 800;
inline constexpr int kDismissIcon = 20;
inline constexpr int kDismissBox = 32;

}  // namespace velmarine::accounts::announcement_style

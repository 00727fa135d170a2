#pragma once

#include <QColor>
#include <QMargins>

namespace velmarine::prompter::prompter_style {

// The panel below the stage: a frosted card 384 wide, as tall as the room the
// body gives it.
inline constexpr int kPanelHeight = 440;
inline constexpr int kCardWidth = 384;
inline constexpr double kCardRadius = 24;
inline constexpr int kCardPadding = 14;
// Room around the card for its shadow.
inline constexpr QMargins kShadowMargins{12, 4, 12, 16};
inline constexpr QColor kGlassTopLeft{0xD9, 0xCC, 0xFF, 117};     // 46 %
inline constexpr QColor kGlassMiddle{0x9B, 0x87, 0xF5, 97};       // 38 %
inline constexpr QColor kGlassBottomRight{0xC4, 0xA8, 0xFF, 77};  // 30 %
inline constexpr QColor kGlassBorder{0xFF, 0xFF, 0xFF, 140};      // 55 %
inline constexpr QColor kGlassShadow{0x8B, 0x5C, 0xF6, 89};       // 35 %
inline constexpr double kGlassShadowBlur = 16;
inline constexpr double kGlassShadowOffsetY = 6;
// How much of the page behind shows through the glass.
inline constexpr double kGlassBlurSigma = 18;

// Header.
inline constexpr int kTitleIconSize = 20;
inline constexpr double kTitleFont = 17;
inline constexpr int kTitleWeight = 800;
inline constexpr int kTitleGap = 8;
inline constexpr int kIconButtonArea = 36;  // the smallest tap area
inline constexpr int kIconSize = 22;
inline constexpr int kPlayIconSize = 26;
inline constexpr int kEditIconSize = 24;
inline constexpr QColor kPlayColor{0x7C, 0xE8, 0xFF};
inline constexpr QColor kCloseColor{0xFF, 0xFF, 0xFF, 179};  // 70 %
inline constexpr double kIconHoverOverlay = 0.12;
inline constexpr double kIconPressedOverlay = 0.22;

// The divider under the header: a hairline in a 12 px band.
inline constexpr int kDividerHeight = 12;
inline constexpr QColor kDivider{0xFF, 0xFF, 0xFF, 61};  // 24 %

// The line list.
inline constexpr int kRowSpacing = 8;
inline constexpr int kRowPaddingH = 12;
inline constexpr int kRowPaddingV = 10;
inline constexpr double kRowRadius = 14;
inline constexpr QColor kCurrentRowFill{0xFF, 0xFF, 0xFF, 41};  // 16 %
inline constexpr double kCurrentRowBorder = 2;
inline constexpr int kRowAnimationMs = 220;
inline constexpr double kPastLineOpacity = 0.45;
inline constexpr double kRowHoverOverlay = 0.06;
inline constexpr double kRowPressedOverlay = 0.12;
inline constexpr double kLineHeight = 1.38;  // times the text size
inline constexpr int kCurrentTextWeight = 800;
inline constexpr int kTextWeight = 500;
inline constexpr double kChipFont = 11;
inline constexpr int kChipWeight = 900;
inline constexpr double kChipPaddingH = 8;
inline constexpr double kChipPaddingV = 3;
inline constexpr double kChipRadius = 8;
inline constexpr double kChipGap = 8;
inline constexpr double kChipFillOpacity = 0.25;

// The countdown over the list.
inline constexpr QColor kCountdownFill{0, 0, 0, 71};  // 28 %
inline constexpr double kCountdownRadius = 16;
inline constexpr double kCountdownFont = 64;
inline constexpr int kCountdownWeight = 900;
inline constexpr double kGetReadyFont = 16;
inline constexpr int kGetReadyWeight = 700;

// "Next Speaker".
inline constexpr int kNextSpacing = 12;
inline constexpr int kNextHeight = 46;
inline constexpr double kNextRadius = 14;
inline constexpr int kNextIconSize = 24;
inline constexpr double kNextFont = 16;
inline constexpr int kNextWeight = 800;
inline constexpr QColor kNextFill{0x43, 0x38, 0xCA};
inline constexpr double kNextIconGap = 8;
inline constexpr int kNextPaddingH = 24;
inline constexpr double kNextHoverOverlay = 0.1;
inline constexpr double kNextPressedOverlay = 0.2;

}  // namespace velmarine::prompter::prompter_style

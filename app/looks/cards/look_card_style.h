#pragma once

#include <QColor>
#include <QMarginsF>

namespace velmarine::looks::look_card_style {

// px at the card's own size; a scaled card scales all of them.
inline constexpr double kAspect = 0.72;  // width : height of the card's box
inline constexpr double kRadius = 18;

inline constexpr QColor kBorderSelected{255, 255, 255, 140};  // white at 55 %
inline constexpr QColor kBorder{255, 255, 255, 46};           // white at 18 %
inline constexpr double kBorderWidthSelected = 1.6;
inline constexpr double kBorderWidth = 1.0;

inline constexpr double kShadowOpacitySelected = 0.45;
inline constexpr double kShadowOpacity = 0.15;
inline constexpr double kShadowOffsetY = 10;
inline constexpr double kShadowBlurSelected = 26;
inline constexpr double kShadowBlur = 10;
// Room around the box for the widest shadow, so it is not cut at the widget's edge.
inline constexpr QMarginsF kShadowRoom{26, 16, 26, 36};

// The illustration stops this far above the box's bottom edge.
inline constexpr double kPainterBottomInset = 30;

// The caption strip along the bottom edge.
inline constexpr double kStripPaddingH = 7;
inline constexpr double kStripPaddingTop = 12;
inline constexpr double kStripPaddingBottom = 6;
inline constexpr QColor kStripTop{0, 0, 0, 0};
inline constexpr QColor kStripBottom{0, 0, 0, 158};  // black at 62 %
inline constexpr double kTitleSize = 10.5;
inline constexpr int kTitleWeight = 900;
inline constexpr double kTitleLetterSpacing = -0.2;
inline constexpr QColor kTitleColor{255, 255, 255};
inline constexpr double kCaptionSize = 8.5;
inline constexpr int kCaptionWeight = 600;
inline constexpr QColor kCaptionColor{255, 255, 255, 217};  // white at 85 %

}  // namespace velmarine::looks::look_card_style

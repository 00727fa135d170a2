#pragma once

#include <QColor>
#include <QMargins>

namespace velmarine::studio::stage_style {

// Capture boundary: the rounded clip and the frame that shows between panels.
inline constexpr double kClipRadius = 22.0;
inline constexpr double kFrameInset = 3.0;
inline constexpr double kCellGap = 3.0;
inline constexpr QColor kFrameDark{0x2D, 0x30, 0x3C};
inline constexpr QColor kFrameLight{0xDD, 0xE3, 0xFF};

// The glass border around the boundary (never recorded).
inline constexpr double kGlassRadius = 30.0;
inline constexpr double kGlassInset = 8.0;
inline constexpr QColor kGlassDark{255, 255, 255, 0x22};
inline constexpr QColor kGlassLight{255, 255, 255, 0x94};
// Room kept around the glass for its shadow.
inline constexpr QMargins kGlassShadowRoom{10, 6, 10, 14};

// Panels: corners follow the clip, inset by the frame.
inline constexpr double kPanelRadius = kClipRadius - kFrameInset;
inline constexpr double kCompactBelowWidth = 220.0;
inline constexpr double kCompactBelowHeight = 200.0;
inline constexpr double kBorderWidth = 1.0;
inline constexpr double kSpeakingBorderWidth = 2.0;

// Waiting form.
inline constexpr double kWaitingIcon = 40.0;
inline constexpr double kWaitingIconCompact = 26.0;
inline constexpr double kWaitingTitle = 16.0;
inline constexpr double kWaitingTitleCompact = 12.0;
inline constexpr double kWaitingCaption = 12.5;
inline constexpr double kWaitingCaptionCompact = 10.0;
inline constexpr double kWaitingGap = 6.0;  // between the icon and the title
inline constexpr double kWaitingGapCompact = 2.0;
inline constexpr double kWaitingPadding = 12.0;  // kept free inside the panel
inline constexpr double kWaitingPaddingCompact = 6.0;

// Camera badge in the top-right corner.
inline constexpr double kBadgeMargin = 10.0;
inline constexpr double kBadgeMarginCompact = 6.0;
inline constexpr double kBadgeFont = 10.0;
inline constexpr double kBadgeFontCompact = 8.5;
inline constexpr int kBadgeWeight = 800;
inline constexpr double kBadgePaddingH = 8.0;
inline constexpr double kBadgePaddingV = 3.0;
inline constexpr QColor kBadgeSpeakingFill{0x3B, 0x82, 0xF6};
inline constexpr QColor kBadgeSpeakingText{255, 255, 255};
inline constexpr QColor kBadgeFill{255, 255, 255, 0xD9};
inline constexpr QColor kBadgeText{0x11, 0x16, 0x33};

// Lower third area: left, right, bottom distances from the panel edge.
inline constexpr double kLowerThirdLeft = 12.0, kLowerThirdRight = 16.0, kLowerThirdBottom = 12.0;
inline constexpr double kLowerThirdCompact = 6.0;

// Avatar over the background of a panel without video.
inline constexpr double kAvatarSize = 72.0;
inline constexpr double kAvatarSizeCompact = 44.0;
inline constexpr double kAvatarMaxShare = 0.8;  // of the panel's shorter side, for the ring
inline constexpr QColor kAvatarGlow{0x8F, 0xB8, 0xFF};
inline constexpr double kAvatarGlowOpacity = 0.35;
inline constexpr QColor kAvatarInner{0x23, 0x26, 0x45};

}  // namespace velmarine::studio::stage_style

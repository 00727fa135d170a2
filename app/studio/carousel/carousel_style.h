#pragma once

#include <QPointF>

namespace velmarine::studio::carousel_style {

inline constexpr int kHeight = 100;
// Each card's page is this part of the row's width, so both neighbours show.
inline constexpr double kViewportFraction = 0.235;
inline constexpr int kCardCount = 5;
// The "Lower thirds" card is in the middle when the row appears.
inline constexpr int kInitialPage = 2;

// Cards away from the middle: paler and smaller with the distance t in pages,
// which counts no further than 1.5; a card is the selected one below 0.5.
inline constexpr double kMaxDistance = 1.5;
inline constexpr double kOpacityPerPage = 0.32;
inline constexpr double kMinOpacity = 0.45;
inline constexpr double kScalePerPage = 0.14;
inline constexpr double kSelectedBelow = 0.5;

// The glow behind the row takes the middle card's first colour.
inline constexpr int kGlowMs = 450;
inline constexpr double kGlowRadius = 0.7;  // of the row's shorter side
inline constexpr double kGlowOpacityDark = 0.42;
inline constexpr double kGlowOpacityLight = 0.30;

// A tapped card slides to the middle, ease-out; a drag or wheel settles alike.
inline constexpr int kSlideMs = 280;
inline constexpr QPointF kSlideControl1{0.0, 0.0};
inline constexpr QPointF kSlideControl2{0.58, 1.0};
// A released drag faster than this goes on to the next card in its direction.
inline constexpr double kFlingPixelsPerSecond = 50;
// Touchpad scrolling settles on a card once it has paused this long.
inline constexpr int kWheelSettleMs = 150;

}  // namespace velmarine::studio::carousel_style

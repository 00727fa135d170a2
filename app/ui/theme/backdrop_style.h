#pragma once

#include <QColor>
#include <QPointF>

#include <array>
#include <span>

namespace velmarine::ui::backdrop_style {

// A glow: centre as an alignment (x, y from -1 to 1), colour, and radius as a
// fraction of the area's shorter side.
struct Glow
{
    QPointF alignment;
    QColor colour;
    double radius;
};

// A backdrop: a linear gradient of evenly spaced colours from `from` to `to`
// (points in the area's unit square), then the glows in order, blended from
// the light theme's to the dark theme's as the theme switch runs.
struct Style
{
    std::span<const QColor> colours;  // none: the palette's backdrop colours
    QPointF from;
    QPointF to;
    std::span<const Glow> lightGlows;
    std::span<const Glow> darkGlows;  // as many as lightGlows
};

inline constexpr std::array kAppGlowsDark{
    Glow{{0.95, -0.85}, QColor(0x7C, 0x5C, 0xFF, 0x55), 0.7},
    Glow{{-1.0, 0.55}, QColor(0x22, 0xD3, 0xEE, 0x33), 0.75},
    Glow{{0.6, 1.0}, QColor(0xF4, 0x72, 0xB6, 0x33), 0.7},
};
inline constexpr std::array kAppGlowsLight{
    Glow{{-0.64, -0.76}, QColor(0x9A, 0xA5, 0xFF, 0xEB), 0.55},
    Glow{{0.64, -0.68}, QColor(0xC0, 0xAC, 0xFF, 0xE0), 0.55},
    Glow{{0.0, -0.04}, QColor(0xBD, 0xE0, 0xFE, 0xBF), 0.55},
};

// The sign-in screen's violet backdrop, the same in both themes.
inline constexpr std::array kVioletGradient{QColor(0x8C, 0x79, 0xE8), QColor(0x6B, 0x58, 0xC9),
                                            QColor(0x4A, 0x3C, 0x9E)};
inline constexpr std::array kVioletGlows{
    Glow{{-0.9, -0.8}, QColor(0xE4, 0xD9, 0xFF, 0x66), 0.8},
    Glow{{1.0, 0.2}, QColor(0xC4, 0xA8, 0xFF, 0x55), 0.8},
    Glow{{-0.3, 1.0}, QColor(0x22, 0xD3, 0xEE, 0x44), 0.7},
};

// The app's backdrop: the palette's colours top to bottom and the theme's glows.
inline constexpr Style kApp{{}, {0, 0}, {0, 1}, kAppGlowsLight, kAppGlowsDark};
// The violet one: a fixed diagonal gradient and glows.
inline constexpr Style kViolet{kVioletGradient, {0, 0}, {1, 1}, kVioletGlows, kVioletGlows};

}  // namespace velmarine::ui::backdrop_style

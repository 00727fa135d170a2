#pragma once

#include <QColor>

#include "app/ui/theme/app_palette.h"

namespace velmarine::ui::circle_action_button_style {

// A disc with an icon above a label of up to two lines.
inline constexpr int kDiameter = 66;
inline constexpr int kMargin = 6;  // room for the outline's antialiasing and the focus ring
inline constexpr int kIcon = 22;
inline constexpr double kFont = 10.0;
inline constexpr int kWeight = 800;
inline constexpr double kBorder = 1.6;
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.16;

// One of the button's colours: a colour of the current palette, or a fixed one.
struct Tone
{
    static constexpr Tone palette(QColor AppPalette::*role) { return {role, QColor()}; }
    static constexpr Tone fixed(QColor colour) { return {nullptr, colour}; }

    QColor in(const AppPalette &palette) const { return role ? palette.*role : colour; }

    QColor AppPalette::*role;
    QColor colour;
};

// The colours of the disc, its outline, the icon and the label.
struct Look
{
    Tone fill;
    Tone border;
    Tone icon;
    Tone label;
};

// One kind of round button: its look while enabled and while disabled.
struct Style
{
    Look enabled;
    Look disabled;
};

}  // namespace velmarine::ui::circle_action_button_style

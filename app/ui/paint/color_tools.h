#pragma once

#include <QColor>

namespace velmarine::ui {

// The colour with its alpha set to `alpha` (0..1).
QColor withAlpha(const QColor &colour, double alpha);

// Linear interpolation of all four channels (alpha too) from `from` to `to` by t.
QColor mixColors(const QColor &from, const QColor &to, double t);

// Relative luminance of the sRGB channels (0 for black, 1 for white), as the
// WCAG contrast rules define it; alpha is ignored.
double relativeLuminance(const QColor &colour);

// Ink that reads on the colour: near-black on light colours (luminance above
// 0.4), white on the others.
QColor contrastInk(const QColor &colour);

// The colour stepped towards black (15 % of the way per step) until its
// luminance is at most 0.16; already dark colours come back unchanged.
QColor darkenUntilReadable(const QColor &colour);

}  // namespace velmarine::ui

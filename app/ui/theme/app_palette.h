#pragma once

#include <QColor>
#include <QList>

class QWidget;

namespace velmarine::ui {

// The colours of one theme (light or dark) that every screen reads. Immutable:
// a theme switch hands out new palettes, interpolated while it animates.
struct AppPalette
{
    bool isDark = false;
    QList<QColor> backdropColors;  // top to bottom, evenly spaced
    QColor surface;                // fills glass panels, tiles and unselected rows
    QColor border;                 // outlines them
    QColor controlBarFill;
    QColor topBarFill;
    QColor text;       // main text and icon colour
    QColor mutedText;  // section labels, captions, field labels, sheet handle
    QColor accent;     // icons, selected borders, check marks, unread dots
    QColor shadow;     // the soft drop shadow
    QColor fieldFill;  // text fields

    static const AppPalette &light();
    static const AppPalette &dark();

    // The palette of the theme that the widget lives in (its nearest ancestor
    // with an AppTheme installed); the light palette outside any theme.
    static AppPalette of(const QWidget *widget);

    // Channel-wise interpolation; t is clamped to [0, 1] and the ends return a
    // and b exactly. Backdrops of different lengths are resampled at the union
    // of both stop positions.
    static AppPalette lerp(const AppPalette &a, const AppPalette &b, double t);

    bool operator==(const AppPalette &other) const = default;
};

// Channel-wise ARGB interpolation, t in [0, 1].
QColor lerpColor(const QColor &a, const QColor &b, double t);

// The colour with its alpha multiplied by the factor (for "accent at 14 %").
QColor withOpacity(const QColor &colour, double opacity);

}  // namespace velmarine::ui

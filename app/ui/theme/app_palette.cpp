/*
 * Defines the light and dark palettes and blends between them. A widget gets the palette of the
 * theme found for it, or the light one if there is none. A blend mixes the palettes colour by
 * colour; the backdrop gradients may differ in their number of stops, so both are first sampled at
 * shared positions. The two fixed palettes are handed out by reference, while a widget's palette
 * and a blend are returned by value.
 */
#include "app/ui/theme/app_palette.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/ui/theme/app_theme.h"

namespace velmarine::ui {

namespace {

QColor argb(QRgb value)
{
    // The value is read as 0xAARRGGBB. fromRgba() keeps the alpha, which QColor's QRgb constructor
    // would ignore: 0x94FFFFFF is white at alpha 148.
    return QColor::fromRgba(value);
}

// The colour of an evenly spaced gradient at position x in [0, 1].
QColor sampleGradient(const QList<QColor> &stops, double x)
{
    if (stops.isEmpty())
        return QColor(Qt::transparent);
    if (stops.size() == 1)
        return stops.front();
    const double scaled = std::clamp(x, 0.0, 1.0) * double(stops.size() - 1);
    // The cap keeps index + 1 inside the list: at x = 1 the last pair is used with a fraction of
    // 1. With three stops, x = 0.75 scales to 1.5, halfway between the second and third.
    const auto index = std::min<qsizetype>(qsizetype(std::floor(scaled)), stops.size() - 2);
    return lerpColor(stops[index], stops[index + 1], scaled - double(index));
}

}  // namespace

const AppPalette &AppPalette::light()
{
    // Built on the first call and shared afterwards. The named fields must stay in the order in
    // which the struct declares them.
    static const AppPalette palette{
        .isDark = false,
        .backdropColors = {argb(0xFFA2ACFF), argb(0xFFBCB9FF), argb(0xFFDFE7FF), argb(0xFFF4F6FF), argb(0xFFC3C1FF)},
        .surface = argb(0x94FFFFFF),
        .border = argb(0xE6FFFFFF),
        .controlBarFill = argb(0x80FFFFFF),
        .topBarFill = argb(0x70FFFFFF),
        .text = argb(0xFF232645),
        .mutedText = argb(0xFF575D82),
        .accent = argb(0xFF4338CA),
        .shadow = argb(0x2A7880D6),
        .fieldFill = argb(0xE6FFFFFF),
    };
    return palette;
}

const AppPalette &AppPalette::dark()
{
    static const AppPalette palette{
        .isDark = true,
        .backdropColors = {argb(0xFF2A2E40), argb(0xFF171A25), argb(0xFF0C0E14)},
        .surface = argb(0x0FFFFFFF),
        .border = argb(0x1FFFFFFF),
        .controlBarFill = argb(0xB3090B10),
        .topBarFill = argb(0x00000000),
        .text = argb(0xFFF5F6FA),
        .mutedText = argb(0xFF9AA0B8),
        .accent = argb(0xFF7DE8FF),
        .shadow = argb(0x80000000),
        .fieldFill = argb(0x33000000),
    };
    return palette;
}

AppPalette AppPalette::of(const QWidget *widget)
{
    // The pointer is null when no theme is found, and the light palette then serves as the
    // default.
    if (const AppTheme *theme = AppTheme::of(widget))
        return theme->palette();
    return light();
}

AppPalette AppPalette::lerp(const AppPalette &a, const AppPalette &b, double t)
{
    if (!(t > 0.0))  // also catches NaN
        return a;
    // At either end the palette itself is returned, with its own backdrop stops and not the merged
    // ones.
    if (t >= 1.0)
        return b;
    AppPalette out;
    // A flag cannot be mixed, so it switches halfway.
    out.isDark = t < 0.5 ? a.isDark : b.isDark;
    // Collects the stop positions of both gradients, sorted and without duplicates. Five stops lie
    // at 0, 0.25, 0.5, 0.75 and 1, and three at 0, 0.5 and 1, so together they give five. A single
    // stop counts as position 0, which avoids dividing by zero.
    std::set<double> positions;
    for (const auto *stops : {&a.backdropColors, &b.backdropColors}) {
        const auto n = stops->size();
        for (qsizetype i = 0; i < n; ++i)
            positions.insert(n == 1 ? 0.0 : double(i) / double(n - 1));
    }
    for (const double x : positions)
        out.backdropColors.append(
            lerpColor(sampleGradient(a.backdropColors, x), sampleGradient(b.backdropColors, x), t));
    out.surface = lerpColor(a.surface, b.surface, t);
    out.border = lerpColor(a.border, b.border, t);
    out.controlBarFill = lerpColor(a.controlBarFill, b.controlBarFill, t);
    out.topBarFill = lerpColor(a.topBarFill, b.topBarFill, t);
    out.text = lerpColor(a.text, b.text, t);
    out.mutedText = lerpColor(a.mutedText, b.mutedText, t);
    out.accent = lerpColor(a.accent, b.accent, t);
    out.shadow = lerpColor(a.shadow, b.shadow, t);
    out.fieldFill = lerpColor(a.fieldFill, b.fieldFill, t);
    return out;
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    // Channels are rounded to the nearest integer: from 10 to 20 at 0.25 gives 12.5, so 13. t is
    // not clamped here, so callers must keep it within 0 to 1 or a channel may leave its range.
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

QColor withOpacity(const QColor &colour, double opacity)
{
    QColor out = colour;
    // The opacity scales the alpha the colour already has: 200 at 0.5 becomes 100.
    out.setAlpha(int(std::lround(colour.alpha() * std::clamp(opacity, 0.0, 1.0))));
    return out;
}

}  // namespace velmarine::ui

/*
 * Paints the gradient and glows behind a single child, working out the colours anew on each paint
 * so that a running theme switch shows at every repaint.
 */
#include "app/ui/controls/app_backdrop.h"

#include <QPainter>

#include "app/ui/controls/backdrop_glow.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::ui {

AppBackdrop::AppBackdrop(QWidget *child, QWidget *parent)
    : SingleChildWidget(parent)
{
    setChild(child);
}

void AppBackdrop::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    // Without a theme object the darkness falls back to the palette's flag, fully 1 or 0.
    const AppTheme *theme = AppTheme::of(this);
    // The glows blend between the two themes' tables as the switch runs.
    const double darkness = theme ? theme->darkness() : (palette.isDark ? 1.0 : 0.0);
    QList<backdrop_style::Glow> glows;
    // Light and dark glows are paired by index, so the dark table needs at least as many entries
    // as the light one, in matching order.
    for (std::size_t i = 0; i < backdrop_style::kAppGlowsLight.size(); ++i)
        glows.append(BackdropGlow::lerp(backdrop_style::kAppGlowsLight[i], backdrop_style::kAppGlowsDark[i], darkness));
    QPainter painter(this);
    paintBackdrop(painter, QRectF(rect()), palette.backdropColors, {0, 0}, {0, 1}, glows);
}

AppBackdrop *buildAppBackdrop(QWidget *child)
{
    return new AppBackdrop(child);
}

}  // namespace velmarine::ui

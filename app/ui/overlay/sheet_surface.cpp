/*
 * Fills a sheet's surface and handle with colours looked up on each call, so every repaint uses
 * the theme's present state.
 */
#include "app/ui/overlay/sheet_surface.h"

#include "app/ui/overlay/overlay_style.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::ui {

void paintThemedSheetSurface(QPainter &painter, const QWidget *sheet, const QRectF &handle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppPalette palette = AppPalette::of(sheet);
    const AppTheme *theme = AppTheme::of(sheet);
    // Without a theme object, the palette's flag selects one end of the mix.
    const double darkness = theme ? theme->darkness() : (palette.isDark ? 1.0 : 0.0);
    painter.setBrush(lerpColor(overlay_style::kSheetSurfaceLight, overlay_style::kSheetSurfaceDark, darkness));
    const double radius = overlay_style::kSheetTopRadius;
    // Extending the rectangle by the radius pushes the lower rounded corners below the sheet's
    // edge.
    painter.drawRoundedRect(QRectF(sheet->rect()).adjusted(0, 0, 0, radius), radius, radius);
    painter.setBrush(withOpacity(palette.mutedText, 0.5));
    painter.drawRoundedRect(handle, 2, 2);
}

}  // namespace velmarine::ui

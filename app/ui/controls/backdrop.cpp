/*
 * Fills the widget with a linear gradient, then lays the style's glows over it, reading theme and
 * palette anew on each paint.
 */
#include "app/ui/controls/backdrop.h"

#include <QLinearGradient>
#include <QPainter>

#include "app/ui/controls/backdrop_glow.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::ui {

Backdrop::Backdrop(const backdrop_style::Style &style, QWidget *child, QWidget *parent)
    : SingleChildWidget(parent)
    , m_style(style)
{
    setChild(child);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    // Without a theme object the blend falls back to one end, 1 for a dark palette and 0 for a
    // light one.
    const AppTheme *theme = AppTheme::of(this);
    // The glows blend between the two themes' tables as the switch runs.
    const double darkness = theme ? theme->darkness() : (palette.isDark ? 1.0 : 0.0);
    const QList<QColor> colours = m_style.colours.empty()
        ? palette.backdropColors
        : QList<QColor>(m_style.colours.begin(), m_style.colours.end());
    const QRectF area(rect());
    QPainter painter(this);
    // The style's end points are fractions of the area, so the gradient stretches with the widget.
    QLinearGradient gradient(area.left() + m_style.from.x() * area.width(),
                             area.top() + m_style.from.y() * area.height(), area.left() + m_style.to.x() * area.width(),
                             area.top() + m_style.to.y() * area.height());
    // Stops are spread evenly: three colours land at 0, 0.5 and 1. A single colour goes to 0,
    // which avoids dividing by zero.
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(colours.size() == 1 ? 0.0 : double(i) / double(colours.size() - 1), colours[i]);
    painter.fillRect(area, gradient);
    // Both tables are read with the same index, so darkGlows needs at least as many entries as
    // lightGlows.
    for (std::size_t i = 0; i < m_style.lightGlows.size(); ++i)
        BackdropGlow::paint(painter, area, BackdropGlow::lerp(m_style.lightGlows[i], m_style.darkGlows[i], darkness));
}

// The result has no parent yet; the caller has to place it in a widget or delete it.
Backdrop *buildAppBackdrop(QWidget *child)
{
    return new Backdrop(backdrop_style::kApp, child);
}

Backdrop *buildVioletBackdrop(QWidget *child)
{
    return new Backdrop(backdrop_style::kViolet, child);
}

}  // namespace velmarine::ui

/*
 * Paints a glass box behind one child and keeps the child's layout margins in step with it.
 * Setters return early when the value is unchanged, then repaint, set new margins or do both,
 * depending on what the value affects. The shadow's room is taken off the widget for the painted
 * box and added to the margins for the child, so the two stay aligned.
 */
#include "app/ui/controls/glass_panel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/glass_style.h"

namespace velmarine::ui {

GlassPanel::GlassPanel(QWidget *child, double cornerRadius, QWidget *parent)
    : SingleChildWidget(parent)
    , m_radius(cornerRadius)
{
    updateMargins();
    if (child)
        setChild(child);
}

void GlassPanel::setCornerRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    update();
}

void GlassPanel::setPadding(int padding)
{
    if (m_padding == padding)
        return;
    m_padding = padding;
    // No update() here, because padding moves the child but leaves the painted box as it was.
    updateMargins();
}

void GlassPanel::setColor(std::optional<QColor> colour)
{
    if (m_colour == colour)
        return;
    m_colour = std::move(colour);
    update();
}

void GlassPanel::setShadow(bool shadow)
{
    if (m_shadow == shadow)
        return;
    m_shadow = shadow;
    updateMargins();
    update();
}

QRectF GlassPanel::boxRect() const
{
    const QMargins room = m_shadow ? glass_style::kShadowMargins : QMargins();
    return QRectF(rect().marginsRemoved(room));
}

void GlassPanel::updateMargins()
{
    const QMargins room = m_shadow ? glass_style::kShadowMargins : QMargins();
    // A padding of 8 puts the child 8 px inside the box, with or without the shadow's room around
    // it.
    childLayout()->setContentsMargins(room + QMargins(m_padding, m_padding, m_padding, m_padding));
}

void GlassPanel::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    GlassBoxLook look{m_radius, m_colour.value_or(palette.surface), palette.border, glass_style::kPanelOutline,
                      std::nullopt};
    if (m_shadow)
        look.shadow = palette.shadow;
    m_painter.paint(painter, boxRect(), look);
}

}  // namespace velmarine::ui

/*
 * Draws the avatar back to front around one centre: a fading glow, the ring, an inner disc that
 * covers the ring's middle, then the initials. Every measure is a multiple of m_size, so the whole
 * figure scales with that one number. The painter's state is saved first and restored last, so the
 * caller's pen, brush and font survive.
 */
#include "app/studio/stage/panel_avatar.h"

#include <QPainter>
#include <QRadialGradient>

#include "app/studio/stage/stage_style.h"
#include "app/ui/paint/brand_gradient.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

namespace {

QRectF circle(const QPointF &centre, double diameter)
{
    return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}

}  // namespace

void PanelAvatar::paint(QPainter &painter, const QPointF &centre) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QRectF glow = circle(centre, kGlowDiameter * m_size);
    // The radius is half the glow's width, so the colour reaches full transparency right at the
    // ellipse's edge and leaves no visible rim.
    QRadialGradient glowFill(centre, glow.width() / 2);
    glowFill.setColorAt(0, ui::withOpacity(stage_style::kAvatarGlow, stage_style::kAvatarGlowOpacity));
    glowFill.setColorAt(1, Qt::transparent);
    painter.setBrush(glowFill);
    painter.drawEllipse(glow);

    const QRectF ring = circle(centre, kRingDiameter * m_size);
    painter.setBrush(ui::brandGradient(ring));
    painter.drawEllipse(ring);

    // Moving all four sides in leaves a band of the ring visible: at size 100 the ring is 120
    // across, the inset 6 and the disc 108.
    const QRectF inner = ring.adjusted(kRingWidth * m_size, kRingWidth * m_size, -kRingWidth * m_size,
                                       -kRingWidth * m_size);
    painter.setBrush(stage_style::kAvatarInner);
    painter.drawEllipse(inner);

    painter.setFont(ui::appFont(kInitialsSize * m_size, 900));
    // The circles were drawn without a pen, and text needs one, so it is set again here.
    painter.setPen(Qt::white);
    painter.drawText(inner, Qt::AlignCenter, m_initials);
    painter.restore();
}

}  // namespace velmarine::studio

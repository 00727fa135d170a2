/*
 * Paints a gradient rounded square with a blurred glow under it and the app's icon clipped inside.
 * Every length is a fraction of the one size given at construction, so a badge scales as a whole.
 * The room for the glow sets both the size hint and the square's position, which keeps layout and
 * painting in step.
 */
#include "app/ui/controls/app_icon_badge.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/ui/controls/app_icon_badge_style.h"

namespace velmarine::ui {

namespace style = app_icon_badge_style;

AppIconBadge::AppIconBadge(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The image loads on the first call and is then shared by all badges.
const QImage &AppIconBadge::iconImage()
{
    static const QImage image(QString::fromLatin1(style::kIconResource));
    return image;
}

// The glow is shifted down, so it needs less room above than below. For size 96 the blur is 29 and
// the offset 10, giving margins of 29 left and right, 19 above and 39 below.
QMargins AppIconBadge::glowRoom() const
{
    const int blur = int(std::ceil(style::kGlowBlur * m_size));
    const int offset = int(std::ceil(style::kGlowOffset * m_size));
    return {blur, std::max(0, blur - offset), blur, blur + offset};
}

QRectF AppIconBadge::badgeRect() const
{
    const QMargins room = glowRoom();
    return QRectF(room.left(), room.top(), m_size, m_size);
}

QSize AppIconBadge::sizeHint() const
{
    return QSize(m_size, m_size).grownBy(glowRoom());
}

void AppIconBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF badge = badgeRect();
    const double s = m_size;
    const double radius = style::kCornerRadius * s;

    m_glow.paint(painter, badge, radius, style::kGlow, style::kGlowBlur * s, QPointF(0, style::kGlowOffset * s));

    QLinearGradient gradient(badge.topLeft(), badge.bottomRight());
    gradient.setColorAt(0, style::kGradientStart);
    gradient.setColorAt(1, style::kGradientEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(badge, radius, radius);
    // Half the stroke is taken off the rectangle and the radius, so the outline stays within the
    // badge's edge.
    const double half = style::kOutlineWidth / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(style::kOutline, style::kOutlineWidth));
    painter.drawRoundedRect(badge.adjusted(half, half, -half, -half), radius - half, radius - half);

    const double inset = style::kImageInset * s;
    const QRectF imageRect = badge.adjusted(inset, inset, -inset, -inset);
    const QImage &icon = iconImage();
    // A missing icon still leaves the finished glow, fill and outline.
    if (icon.isNull())
        return;
    // Scaled to device pixels to stay sharp on dense screens, and redone only when that size
    // changes, such as on a move to another screen.
    const QSize pixels = (imageRect.size() * devicePixelRatioF()).toSize();
    if (m_scaledIcon.size() != pixels)
        m_scaledIcon = icon.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainterPath clip;
    clip.addRoundedRect(imageRect, style::kImageRadius * s, style::kImageRadius * s);
    painter.setClipPath(clip);
    painter.drawImage(imageRect, m_scaledIcon);
}

}  // namespace velmarine::ui

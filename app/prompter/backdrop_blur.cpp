#include "app/prompter/backdrop_blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

#include "app/ui/paint/gaussian_blur.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::prompter {

void BackdropBlur::paint(QPainter &painter, const QWidget &target, QWidget &backdrop, const QRectF &box, double radius,
                         double sigma)
{
    // The blur reaches about three sigmas, so the area takes that much of
    // what lies around the box, within the backdrop.
    const int reach = int(std::ceil(3 * sigma));
    const QPoint offset = target.mapTo(&backdrop, QPoint(0, 0));
    const QRect area =
        box.toAlignedRect().translated(offset).adjusted(-reach, -reach, reach, reach).intersected(backdrop.rect());
    if (area.isEmpty())
        return;
    const ui::AppTheme *theme = ui::AppTheme::of(&backdrop);
    const double darkness = theme ? theme->darkness() : 0;
    if (m_image.isNull() || area != m_area || sigma != m_sigma || darkness != m_darkness) {
        m_darkness = darkness;
        rebuild(backdrop, area, sigma);
    }
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.drawImage(QRectF(m_area.translated(-offset)), m_image);
    painter.restore();
}

void BackdropBlur::rebuild(QWidget &backdrop, const QRect &area, double sigma)
{
    m_area = area;
    m_sigma = sigma;
    m_image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    // Without children: the backdrop's own drawing, not what lies on it.
    backdrop.render(&m_image, QPoint(0, 0), QRegion(area), QWidget::RenderFlags());
    ui::gaussianBlur(m_image, sigma);
}

}  // namespace velmarine::prompter

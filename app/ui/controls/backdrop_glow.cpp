#include "app/ui/controls/backdrop_glow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

BackdropGlow::BackdropGlow(const backdrop_style::Glow &glow, QWidget *parent)
    : QWidget(parent)
    , m_glow(glow)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BackdropGlow::paint(QPainter &painter, const QRectF &area, const backdrop_style::Glow &glow)
{
    const QPointF centre(area.center().x() + glow.alignment.x() * area.width() / 2,
                         area.center().y() + glow.alignment.y() * area.height() / 2);
    const double radius = glow.radius * std::min(area.width(), area.height());
    if (radius <= 0)
        return;
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, glow.colour);
    gradient.setColorAt(1, withOpacity(glow.colour, 0));
    painter.fillRect(area, gradient);
}

backdrop_style::Glow BackdropGlow::lerp(const backdrop_style::Glow &a, const backdrop_style::Glow &b, double t)
{
    return {a.alignment + (b.alignment - a.alignment) * t, lerpColor(a.colour, b.colour, t),
            a.radius + (b.radius - a.radius) * t};
}

void BackdropGlow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_glow);
}

void paintBackdrop(QPainter &painter, const QRectF &area, const QList<QColor> &colours, const QPointF &from,
                   const QPointF &to, const QList<backdrop_style::Glow> &glows)
{
    QLinearGradient gradient(area.left() + from.x() * area.width(), area.top() + from.y() * area.height(),
                             area.left() + to.x() * area.width(), area.top() + to.y() * area.height());
    for (qsizetype i = 0; i < colours.size(); ++i)
        gradient.setColorAt(colours.size() == 1 ? 0.0 : double(i) / double(colours.size() - 1), colours[i]);
    painter.fillRect(area, gradient);
    for (const auto &glow : glows)
        BackdropGlow::paint(painter, area, glow);
}

}  // namespace velmarine::ui

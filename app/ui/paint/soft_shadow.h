#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace velmarine::ui {

// A soft drop shadow under a rounded rectangle, painted from a blurred mask that
// is kept until the size, radius, blur or colour change (paint only blits).
class SoftShadow
{
public:
    // blur: the shadow's blur radius in px (Gaussian sigma blur / 2); the shadow
    // reaches about that far beyond the shape, shifted by offset.
    void paint(QPainter &painter, const QRectF &shape, double radius, const QColor &colour, double blur,
               const QPointF &offset);

private:
    void rebuild(const QSizeF &size, double radius, const QColor &colour, double blur);

    QImage m_image;
    QSizeF m_size;
    double m_radius = -1;
    double m_blur = -1;
    int m_margin = 0;  // px of spread around the shape inside m_image
    QColor m_colour;
};

}  // namespace velmarine::ui

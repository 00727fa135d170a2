#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

class QPainter;
class QWidget;

namespace velmarine::prompter {

// Frosted glass: what a page's backdrop paints behind a rounded box, blurred
// and clipped to the box. Only the backdrop's own drawing is taken (not its
// children), so the glass never shows itself or its neighbours. The blurred
// picture is kept until the box moves over the backdrop, changes size, or the
// backdrop's look changes (its theme darkness).
class BackdropBlur
{
public:
    // Paints on painter (which paints target) the blurred drawing of backdrop,
    // an ancestor of target, behind box (in target's coordinates), with a
    // Gaussian of the given sigma, clipped to box rounded by radius.
    void paint(QPainter &painter, const QWidget &target, QWidget &backdrop, const QRectF &box, double radius,
               double sigma);

private:
    void rebuild(QWidget &backdrop, const QRect &area, double sigma);

    QImage m_image;  // the blurred backdrop over m_area
    QRect m_area;    // in the backdrop's coordinates
    double m_sigma = -1;
    double m_darkness = -1;
};

}  // namespace velmarine::prompter

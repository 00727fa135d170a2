#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QTransform>

#include <functional>

class QPainter;
class QRectF;

namespace velmarine::ui {

// What a paint function draws over a box, kept as an image at the painter's
// device placement and put back with a few plain copies of its non-empty
// parts. For drawing that changes seldom but is painted with every video frame
// (a panel's edges and badge, the waiting form): anti-aliased paths, gradients
// and text cost far more than copying their pixels. The copy is the drawing to within rounding, since
// painting over is associative.
class CachedOverlay
{
public:
    // Forgets the kept drawing: what the paint function draws has changed.
    void invalidate() { m_image = QImage(); }
    // Whether the kept drawing is for this box where the painter puts it.
    bool holds(const QPainter &painter, const QRectF &box) const;

    // Paints draw's picture over box through the painter; the drawing is redone
    // when the box lands elsewhere on the device or after invalidate().
    void paint(QPainter &painter, const QRectF &box, const std::function<void(QPainter &)> &draw);

private:
    // Where the box lands on the painter's device, in whole pixels.
    struct Target
    {
        QPoint origin;
        QSize size;
        QTransform placement;  // logical coordinates to image pixels
        QSize dpi;
    };
    static Target targetFor(const QPainter &painter, const QRectF &box);
    void rebuild(const Target &target, const std::function<void(QPainter &)> &draw);

    QImage m_image;
    QTransform m_placement;  // logical coordinates to image pixels
    QSize m_dpi;
    QList<QRect> m_parts;  // the image's non-empty parts
};

}  // namespace velmarine::ui

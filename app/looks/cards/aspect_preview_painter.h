#pragma once

#include <QRectF>

#include "app/looks/cards/preview_painter.h"

namespace velmarine::looks {

// A tall and a wide frame overlapping; the stage's current shape is the
// highlighted one, drawn last and marked with a triangle.
class AspectPreviewPainter final : public PreviewPainter
{
public:
    explicit AspectPreviewPainter(bool vertical)
        : m_vertical(vertical)
    {
    }

    bool vertical() const { return m_vertical; }

    static QRectF tallFrame(const QSizeF &size);
    static QRectF wideFrame(const QSizeF &size);

    void paint(QPainter &painter, const QSizeF &size) const override;
    bool shouldRepaint(const PreviewPainter &previous) const override;

private:
    bool m_vertical;
};

}  // namespace velmarine::looks

#pragma once

#include <QList>
#include <QRectF>

#include "app/looks/cards/preview_painter.h"

namespace velmarine::looks {

// The stage's panels: one to four glass cells with a person in each, laid out
// as the stage lays them (three: two above, one full-width below).
class PanelsPreviewPainter final : public PreviewPainter
{
public:
    explicit PanelsPreviewPainter(int panelCount)
        : m_panelCount(panelCount)
    {
    }

    int panelCount() const { return m_panelCount; }

    // The cells on a canvas of that size, row by row; a count outside 1..4 is
    // drawn as the nearest one.
    QList<QRectF> cells(const QSizeF &size) const;

    void paint(QPainter &painter, const QSizeF &size) const override;
    bool shouldRepaint(const PreviewPainter &previous) const override;

private:
    int m_panelCount;
};

}  // namespace velmarine::looks

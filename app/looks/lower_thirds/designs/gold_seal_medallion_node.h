#pragma once

#include "app/looks/lower_thirds/designs/gold_seal_medallion_painter.h"
#include "app/ui/paint/cached_overlay.h"
#include "app/ui/paint/paint_node.h"

namespace velmarine::looks {

// The medallion as an element of the gold seal's plate: a square of `side`,
// drawn once where it lands on the device and copied on later frames.
class GoldSealMedallionNode final : public ui::PaintNode
{
public:
    GoldSealMedallionNode(GoldSealMedallionPainter painter, double side);

    void paint(QPainter &painter, const QRectF &box, const ui::PaintBackdrop &behind) const override;

protected:
    QSizeF measure() const override;

private:
    GoldSealMedallionPainter m_painter;
    double m_side;
    mutable ui::CachedOverlay m_drawn;
};

}  // namespace velmarine::looks

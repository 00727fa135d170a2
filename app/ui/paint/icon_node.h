#pragma once

#include <QColor>
#include <QString>

#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

// One glyph of the icon font, named by its ligature, centred in a square of
// its size.
class IconNode final : public PaintNode
{
public:
    IconNode(QString name, QColor colour, double size);

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

protected:
    QSizeF measure() const override;

private:
    QString m_name;
    QColor m_colour;
    double m_size;
};

}  // namespace velmarine::ui

#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

#include "app/ui/paint/soft_shadow.h"

class QPainter;
class QPainterPath;

namespace velmarine::ui {

// How a rounded glass box looks: fill, outline and an optional soft shadow.
struct GlassBoxLook
{
    double radius = 0;
    QColor fill;
    QColor outline;
    double outlineWidth = 0;
    std::optional<QColor> shadow;
};

// Paints glass boxes (panels, tiles, round buttons, option rows); keeps the
// blurred shadow between paints.
class GlassBoxPainter
{
public:
    void paint(QPainter &painter, const QRectF &box, const GlassBoxLook &look);

private:
    SoftShadow m_shadow;
};

// A rectangle with only its top two corners rounded (sheets).
QPainterPath topRoundedPath(const QRectF &box, double radius);

}  // namespace velmarine::ui

#pragma once

#include <QSizeF>

class QPainter;

namespace velmarine::looks {

// The small illustration of a look card. Each kind draws one value of the
// studio, in px from the canvas's top-left corner (fixed margins, so it suits
// any card size), and keeps nothing but that value.
class PreviewPainter
{
public:
    virtual ~PreviewPainter() = default;

    virtual void paint(QPainter &painter, const QSizeF &size) const = 0;
    // True when this painter draws something else than `previous`: another kind,
    // or the same kind with another value.
    virtual bool shouldRepaint(const PreviewPainter &previous) const = 0;
};

}  // namespace velmarine::looks

#pragma once

#include <QColor>
#include <QList>

class QPainter;
class QRectF;

namespace velmarine::core {

// A background the stage shows behind a panel without video; its waiting form
// shows the background's gradient. It paints the same for the same box, so the
// stage keeps what it painted for as long as the look hands it the same object.
class StageBackground
{
public:
    virtual ~StageBackground() = default;

    // The colours of the background's gradient, top-left to bottom-right.
    virtual QList<QColor> gradientColors() const = 0;
    // Fills the box; a picture covers it, centred, its overflow cropped.
    virtual void paint(QPainter &painter, const QRectF &box) const = 0;
};

}  // namespace velmarine::core

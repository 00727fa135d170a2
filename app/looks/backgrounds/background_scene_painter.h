#pragma once

#include <QSizeF>

#include "app/looks/virtual_background_mode.h"

class QPainter;

namespace velmarine::looks {

// Paints one of the nine painted backgrounds (misty forest, sunset mountains,
// ocean beach, sunny meadow, neon studio, modern loft, news desk, black & gold,
// dark studio) over a canvas of `size` at the painter's origin, in fractions of
// the canvas so it scales to a tile, a panel or the camera picture. Every other
// mode paints nothing. A scene depends on the mode and the size alone: two
// paints give the same picture.
class BackgroundScenePainter
{
public:
    explicit BackgroundScenePainter(VirtualBackgroundMode mode)
        : m_mode(mode)
    {
    }

    VirtualBackgroundMode mode() const { return m_mode; }
    void paint(QPainter &painter, const QSizeF &size) const;

private:
    VirtualBackgroundMode m_mode;
};

}  // namespace velmarine::looks

#pragma once

#include <QColor>
#include <QList>

class QPainter;
class QRectF;

namespace velmarine::studio {

// The invitation to share the room code on a panel nobody holds: a rounded box
// in the background's gradient with a person-add icon, "Waiting for guest" and
// "Share your room code" centred on it, smaller in the compact form.
class PanelWaitingPainter
{
public:
    struct State
    {
        QList<QColor> gradient;
        bool compact = false;

        bool operator==(const State &) const = default;
    };

    void paint(QPainter &painter, const QRectF &box, const State &state) const;
};

}  // namespace velmarine::studio

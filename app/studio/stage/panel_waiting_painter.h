#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmarine::studio {

// The invitation to share the room code on a panel nobody holds: a rounded box
// in the background's gradient with a person-add icon, "Waiting for guest" and
// "Share your room code" centred on it, smaller in the compact form, and
// scaled down as a whole where a narrow or low panel cannot hold them.
class PanelWaitingPainter
{
public:
    struct State
    {
        QList<QColor> gradient;
        bool compact = false;

        bool operator==(const State &) const = default;
    };

    // Where the icon and the two texts go before the scale, which applies
    // about the box's centre.
    struct Layout
    {
        QRectF icon;
        QRectF title;
        QRectF caption;
        double scale = 1.0;

        // A box of the layout as it shows in the panel.
        QRectF shown(const QRectF &unscaled, const QPointF &centre) const;
    };
    static Layout layoutFor(const QRectF &box, const State &state);
    static QString waitingTitle();
    static QString waitingCaption();

    void paint(QPainter &painter, const QRectF &box, const State &state) const;
};

}  // namespace velmarine::studio

#pragma once

#include <QRectF>

class QPainter;

namespace velmarine::studio {

// The camera badge in a panel's top-right corner: a fully rounded label, white
// on blue while the speaker speaks, dark on translucent white otherwise;
// scaled down as a whole in a panel too narrow for it.
class PanelBadgePainter
{
public:
    struct State
    {
        int slot = 0;
        bool speaking = false;
        bool compact = false;

        bool operator==(const State &) const = default;
    };

    // Where the pill shows, and the scale its text is drawn at.
    struct Layout
    {
        QRectF pill;
        double scale = 1.0;
    };
    static Layout layoutFor(const QRectF &box, const State &state);

    void paint(QPainter &painter, const QRectF &box, const State &state) const;
};

}  // namespace velmarine::studio

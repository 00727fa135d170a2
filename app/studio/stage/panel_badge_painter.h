#pragma once

class QPainter;
class QRectF;

namespace velmarine::studio {

// The camera badge in a panel's top-right corner: a fully rounded label, white
// on blue while the speaker speaks, dark on translucent white otherwise.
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

    void paint(QPainter &painter, const QRectF &box, const State &state) const;
};

}  // namespace velmarine::studio

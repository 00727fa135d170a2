#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace velmarine::studio {

// A panel's rounded edges: the frame's colour over what lies outside the
// rounded corners, and the border, 2 px in the speaker's colour while they
// speak and 1 px in the palette's border colour otherwise.
class PanelEdgesPainter
{
public:
    struct State
    {
        QColor corner;  // the frame the panel sits on
        QColor border;  // the palette's
        bool speaking = false;
        QColor speakerColor;

        bool operator==(const State &) const = default;
    };

    void paint(QPainter &painter, const QRectF &box, const State &state) const;
};

}  // namespace velmarine::studio

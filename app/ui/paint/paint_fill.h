#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QRectF>

namespace velmarine::ui {

// How a painted box or text is filled: one colour, or a linear gradient of
// evenly spaced colours laid over the box it fills.
class PaintFill
{
public:
    enum class Direction {
        horizontal,  // left to right
        vertical,    // top to bottom
        topLeftToBottomRight,
    };

    PaintFill() = default;            // transparent
    PaintFill(const QColor &colour);  // NOLINT: a colour is a fill
    static PaintFill gradient(Direction direction, QList<QColor> colours);

    bool isGradient() const { return m_colours.size() > 1; }
    bool isVisible() const;
    // The brush that fills `box` (gradients run across it).
    QBrush brush(const QRectF &box) const;

    bool operator==(const PaintFill &) const = default;

private:
    Direction m_direction = Direction::horizontal;
    QList<QColor> m_colours;
};

}  // namespace velmarine::ui

#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace velmarine::core {

// One lower-third design: draws a speaker's name-and-title plate. The stage
// places the plate at its panel's bottom left and scales it down to fit.
class LowerThirdPainter
{
public:
    // What one plate shows.
    struct State
    {
        QString name;
        QString title;
        QString initials;
        // Takes the place of the design's own accent colour when set.
        std::optional<QRgb> brandColor;
        // The smaller plate of small panels and previews.
        bool compact = false;

        bool operator==(const State &) const = default;
    };

    // The panel's picture under the plate (filtered), for designs with a
    // frosted backing: device pixels, with the device position of its top-left
    // pixel. A null picture: nothing to blur.
    struct Behind
    {
        QImage picture;
        QPoint origin;
    };

    virtual ~LowerThirdPainter() = default;

    // The plate's own size; empty when there is nothing to draw.
    virtual QSizeF size(const State &state) const = 0;
    // Draws the plate into the box, which has the plate's own size.
    virtual void paint(QPainter &painter, const QRectF &box, const State &state, const Behind &behind) const = 0;
};

}  // namespace velmarine::core

#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QTransform>

#include <array>
#include <optional>

class QPainter;

namespace velmarine::ui {

// A shape filled in one colour and blurred: a box's shadow or glow, a text's
// shadow. It is drawn at device resolution and kept for the device scale it was
// drawn at (two, for the screen and a recording painting in turn), so painting
// it again, also whole pixels away, is one copy.
class BlurredShape
{
public:
    // sigma: the Gaussian's, in logical pixels; 0 fills the shape sharply.
    void paint(QPainter &painter, const QPainterPath &shape, const QColor &colour, double sigma) const;

private:
    struct Kept
    {
        QPainterPath shape;
        QColor colour;
        double sigma = 0;
        QTransform device;  // the placement less its whole device pixels
        QImage image;
        QPoint origin;  // device position of the image's top-left pixel, under `device`
    };
    static Kept render(const QPainterPath &shape, const QColor &colour, double sigma, const QTransform &device);

    mutable std::array<std::optional<Kept>, 2> m_kept;
    mutable int m_last = 0;
};

// Draws an image of device pixels with its top-left pixel at a device position,
// whatever the painter's transform.
void drawDeviceImage(QPainter &painter, const QPoint &origin, const QImage &image);

}  // namespace velmarine::ui

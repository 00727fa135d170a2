#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>

namespace velmarine::core {

// The stage as recordings take their frames from it. The studio's stage
// implements it; the recording control holds it only while it exists.
class StageFrameSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The stage's size in logical pixels; empty while it has none.
    virtual QSize logicalSize() const = 0;
    // The stage drawn into an image whose longer side is about longSide pixels,
    // in QImage::Format_RGBA8888 byte order; null when there is nothing to draw.
    virtual QImage render(int longSide) const = 0;
    // The colour around the stage where a frame of another shape shows it.
    virtual QColor frameColor() const = 0;
};

}  // namespace velmarine::core

#pragma once

#include <QImage>
#include <QObject>

namespace velmarine::core {

// A live video view as the stage draws it: the latest frame as an image. The
// WebRTC engine's renderers provide the real ones; a view is shown with cover
// fit, mirrored when it is the local camera.
class VideoViewSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The newest frame; a null image while none has arrived.
    virtual QImage currentFrame() const = 0;
    // Drawn mirrored left to right (the own camera).
    virtual bool mirrored() const = 0;

signals:
    void frameChanged();
};

}  // namespace velmarine::core

#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

namespace velmarine::core {

// The background the looks put behind the person on the own camera track, as
// the session hands it to the host's background processor. The looks
// implement it; the session decides when to hand over.
class CameraBackground : public QObject
{
    Q_OBJECT

public:
    // The plain studio look: no background on the camera.
    static constexpr int kNone = 0;

    using QObject::QObject;

    // The chosen background, by its place in the catalogue (kNone for none).
    virtual int chosenBackground() const = 0;
    // "stop" for kNone, otherwise "set" for the track. Fails (throws) when the
    // host does not confirm, or the picture cannot be read or made.
    virtual QCoro::Task<> setNativeBackground(QString trackId, int background) = 0;
    // "stop"; its answer is not examined.
    virtual QCoro::Task<> stopNativeBackground() = 0;

signals:
    // The chosen background may have changed.
    void changed();
};

}  // namespace velmarine::core

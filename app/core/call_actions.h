#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velmarine::core {

// A camera as the WebRTC engine lists it; the label may be empty.
struct CameraDevice
{
    QString deviceId;
    QString label;
};

// The camera and the room call as the studio page drives them: what the top
// bar, the body and the control bar show, and what their buttons ask for.
// Coroutine parameters are values: a caller may go while the session works.
class CallActions : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A room call exists.
    virtual bool inCall() const = 0;
    // The current call has lost the edge service.
    virtual bool offline() const = 0;
    // The last camera, recording-start or background error.
    virtual std::optional<QString> statusText() const = 0;
    virtual QList<CameraDevice> cameras() const = 0;
    virtual std::optional<QString> chosenCameraId() const = 0;

    virtual QCoro::Task<> toggleCamera() = 0;
    virtual QCoro::Task<> chooseCamera(QString deviceId) = 0;
    virtual QCoro::Task<> endCall() = 0;
    virtual QCoro::Task<> joinRoom(QString code) = 0;

signals:
    // Something above has changed.
    void changed();
    // Something the user should hear of at once, in a line (the others in the
    // call cannot be heard).
    void notice(const QString &message);
};

}  // namespace velmarine::core

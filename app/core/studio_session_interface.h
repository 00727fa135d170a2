#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "app/studio/widget_key.h"

namespace velmarine::core {

class VideoViewSource;

// A camera as the WebRTC engine lists it; the label may be empty.
struct CameraDevice
{
    QString deviceId;
    QString label;
};

// The studio session (camera, call, recording) as the root app and the studio
// screen drive it. Coroutine parameters are values: a caller may go while the
// session works.
class StudioSessionInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Prepares the video views; started at start-up, not awaited.
    virtual QCoro::Task<> initRenderers() = 0;
    // The app came back to the foreground.
    virtual QCoro::Task<> onResumed() = 0;
    // Ends the session's work; called once, while the model still exists.
    virtual void dispose() = 0;

    // --- what the studio screen shows ---
    // The current call has lost the edge service.
    virtual bool offline() const = 0;
    // The line under the stage about the last recording.
    virtual std::optional<QString> lastRecordingText() const = 0;
    // The last camera, recording-start or background error.
    virtual std::optional<QString> statusText() const = 0;
    virtual QList<CameraDevice> cameras() const = 0;
    virtual std::optional<QString> chosenCameraId() const = 0;
    // A room call exists.
    virtual bool inCall() const = 0;
    // The local user's panel index.
    virtual int ownSlot() const = 0;
    // The own panel, or a panel where a connected peer is shown.
    virtual bool slotHasVideo(int slot) const = 0;
    // A panel other than the own one where a connected peer is shown.
    virtual bool slotHasPeer(int slot) const = 0;
    // The view to show in the panel, or null.
    virtual VideoViewSource *videoViewForSlot(int slot) const = 0;

    // --- what the studio screen asks for ---
    virtual QCoro::Task<> shareLastRecording() = 0;
    virtual void movePeerPanel(int from, int to) = 0;
    // The record button: starts or stops recording the stage the key marks.
    // The context is the button's, for the stop's dialog or snack bar.
    virtual QCoro::Task<> toggleRecording(studio::WidgetKey stageKey, QPointer<QWidget> context) = 0;
    virtual QCoro::Task<> toggleCamera() = 0;
    virtual QCoro::Task<> chooseCamera(QString deviceId) = 0;
    virtual QCoro::Task<> endCall() = 0;
    virtual QCoro::Task<> joinRoom(QString code) = 0;

signals:
    // Something the studio screen shows has changed.
    void changed();
};

}  // namespace velmarine::core

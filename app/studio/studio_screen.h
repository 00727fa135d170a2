#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "app/studio/widget_key.h"

class QWidget;

namespace velmarine::core {
class AuthStateSource;
class StudioModel;
class StudioSessionInterface;
class VideoViewSource;
}  // namespace velmarine::core

namespace velmarine::studio {

// What the panel sheet needs to move guests between panels.
struct SlotMoveActions
{
    // Panel indexes 0..3 without the own one, ascending.
    QList<int> otherSlots;
    std::function<bool(int)> isSlotHeldByPeer;
    std::function<void(int from, int to)> movePeer;
};

struct CameraItem
{
    QString deviceId;
    QString label;
};

struct CameraControls
{
    QList<CameraItem> cameras;
    std::optional<QString> selectedCameraId;
    std::function<QCoro::Task<>(QString deviceId)> onChooseCamera;
    std::function<QCoro::Task<>()> onEndCall;
    bool inCall = false;
    std::optional<QString> cameraError;
};

// The session's values and actions as the studio screen sees them at one
// moment: made anew on every session notification, never changed afterwards.
struct StudioScreen
{
    bool offline = false;
    SlotMoveActions slotActions;
    CameraControls cameraControls;
    std::optional<QString> lastRecordingLine;
    std::function<QCoro::Task<>()> onShare;
    std::function<bool(int)> isSlotOccupied;
    core::StudioModel *model = nullptr;
    std::function<core::VideoViewSource *(int)> videoViewForSlot;
    // The record button: the stage's capture key and the button's context.
    std::function<QCoro::Task<>(WidgetKey captureKey, QPointer<QWidget> context)> onRecord;
    std::function<QCoro::Task<>()> onCameraToggle;
    std::function<QCoro::Task<>(QString code)> onJoin;
    core::AuthStateSource *auth = nullptr;
};

// Reads the session now (a null session: nothing in a call, actions do
// nothing). The actions reach the session only while it exists.
StudioScreen buildStudioScreen(core::StudioModel &model, core::StudioSessionInterface *session,
                               core::AuthStateSource *auth);

}  // namespace velmarine::studio

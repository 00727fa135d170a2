/*
 * Turns a session into a StudioScreen made of values read once, during the call, and closures that
 * ask the session each time they run. The closures hold a QPointer, so once the session is
 * destroyed they give false, null or a task that does nothing. A caller that wants newer values
 * has to build a new screen.
 */
#include "app/studio/studio_screen.h"

#include "app/core/studio_session_interface.h"

namespace velmarine::studio {

namespace {

// Gives the actions a task to return when there is no session, so callers can await them either
// way. The co_return is what makes this a coroutine.
QCoro::Task<> nothing()
{
    co_return;
}

}  // namespace

StudioScreen buildStudioScreen(core::StudioModel &model, core::StudioSessionInterface *session,
                               core::AuthStateSource *auth)
{
    StudioScreen screen;
    // The model and auth are kept as raw pointers, so both have to outlive the screen.
    screen.model = &model;
    screen.auth = auth;
    const QPointer<core::StudioSessionInterface> s(session);
    // Without a session the own slot counts as 0 and otherSlots becomes 1, 2, 3. An own slot of 2
    // gives 0, 1, 3.
    const int ownSlot = session ? session->ownSlot() : 0;
    for (int i = 0; i < 4; ++i)
        if (i != ownSlot)
            screen.slotActions.otherSlots.append(i);
    screen.slotActions.isSlotHeldByPeer = [s](int slot) { return s && s->slotHasPeer(slot); };
    screen.slotActions.movePeer = [s](int from, int to) {
        if (s)
            s->movePeerPanel(from, to);
    };

    CameraControls &camera = screen.cameraControls;
    if (session) {
        for (const core::CameraDevice &device : session->cameras())
            camera.cameras.append(CameraItem{device.deviceId, device.label});
        camera.selectedCameraId = session->chosenCameraId();
        camera.inCall = session->inCall();
        camera.cameraError = session->statusText();
        screen.offline = session->offline();
        screen.lastRecordingLine = session->lastRecordingText();
    }
    camera.onChooseCamera = [s](QString id) { return s ? s->chooseCamera(std::move(id)) : nothing(); };
    camera.onEndCall = [s] { return s ? s->endCall() : nothing(); };

    screen.onShare = [s] { return s ? s->shareLastRecording() : nothing(); };
    screen.isSlotOccupied = [s](int slot) { return s && s->slotHasVideo(slot); };
    screen.videoViewForSlot = [s](int slot) { return s ? s->videoViewForSlot(slot) : nullptr; };
    screen.onRecord = [s](WidgetKey key, QPointer<QWidget> context) {
        return s ? s->toggleRecording(std::move(key), std::move(context)) : nothing();
    };
    screen.onCameraToggle = [s] { return s ? s->toggleCamera() : nothing(); };
    screen.onJoin = [s](QString code) { return s ? s->joinRoom(std::move(code)) : nothing(); };
    return screen;
}

}  // namespace velmarine::studio

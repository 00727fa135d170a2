#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "app/core/call_actions.h"
#include "app/core/studio_session_interface.h"
#include "app/session/call/participant.h"
#include "app/session/media/local_media.h"
#include "app/session/panels/panel_slots.h"
#include "app/session/panels/remote_pictures.h"
#include "app/session/panels/slot_pictures.h"
#include "app/session/recording/session_recording.h"
#include "app/session/studio_session_services.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::session {

class RoomCall;

// The controller behind the studio page: it coordinates the local camera and
// microphone with the current room call, keeps the screen awake, and hands out
// the panels' pictures and the recording through its plugged-in control. It is
// the page's camera and call actions itself. A call runs only while the local
// stream exists. Lives on the UI thread; coroutines re-check the session after
// every await, so it may go while they wait; its destructor ends its work.
class StudioSession final : public core::CallActions,
                            public core::StudioSessionInterface,
                            private LocalMedia::Session,
                            private PanelSlots::Session,
                            private RemotePictures::Session
{
    Q_OBJECT

public:
    StudioSession(core::StudioModel &model, StudioSessionServices services, QObject *parent = nullptr);
    ~StudioSession() override;

    // The recording control; the session hands the end of a recorded call to
    // it, and keeps the screen awake and its status text as the control reports.
    void setRecording(std::unique_ptr<SessionRecording> recording);
    // A recording runs.
    bool recording() const;
    // The line the page shows when the remote voices cannot be played.
    static QString soundOutputFailedMessage();

    // --- core::StudioSessionInterface ---
    core::CallActions *callActions() override { return this; }
    core::PanelPictures *panelPictures() override { return &m_slotPictures; }
    core::RecordingActions *recordingActions() override { return m_recording.get(); }

    // --- core::CallActions ---
    bool inCall() const override { return m_call != nullptr; }
    bool offline() const override { return m_offline; }
    std::optional<QString> statusText() const override { return m_statusText; }
    QList<core::CameraDevice> cameras() const override { return m_media.cameras(); }
    std::optional<QString> chosenCameraId() const override { return m_media.chosenCameraId(); }
    QCoro::Task<> toggleCamera() override;
    QCoro::Task<> chooseCamera(QString deviceId) override;
    // A running recording is stopped and saved first.
    QCoro::Task<> endCall() override;
    QCoro::Task<> joinRoom(QString code) override;

    // --- the local camera and microphone ---
    // Opens the camera and microphone, shows them and starts a call in the
    // model's room. While an open is under way, another one shares it.
    QCoro::Task<> openCamera();
    // Ends the call, then stops the stream, the background and the view.
    QCoro::Task<> stopLocalMedia();
    // Turns the picture on or off without ending the call, and tells the call.
    void setCameraEnabled(bool on);
    void updateKeepAwake();
    void announceOwnCard();
    void onOnlineChanged(const RoomCall *call, bool online);

    // --- the call ---
    // A new call in the model's room from the own slot, replacing the old one.
    QCoro::Task<> startCall() override;
    QCoro::Task<> leaveCall() override;

    // --- the parts ---
    LocalMedia &media() { return m_media; }
    PanelSlots &panels() { return m_panels; }
    RemotePictures &pictures() { return m_pictures; }
    int ownSlot() const override { return m_panels.ownSlot(); }

    // --- what the session's parts read ---
    core::StudioModel &model() const { return m_model; }
    const std::shared_ptr<rtc::MediaStream> &localStream() const { return m_media.stream(); }
    const std::shared_ptr<RoomCall> &call() const { return m_call; }
    // The app's end of the messenger, which the recorder channel runs over.
    channels::BinaryMessenger *messenger() const { return m_services.messenger; }

private:
    Participant ownParticipant() const;
    void onPeersChanged(const RoomCall *call);
    void onParticipant(const RoomCall *call, int slot, const Participant &participant, const QString &peerId);
    void onRemoteStream(const RoomCall *call, const QString &peerId, std::shared_ptr<rtc::MediaStream> stream);
    bool isCurrentCall(const RoomCall *call) const { return call && call == m_call.get(); }

    // --- what the slots and the pictures ask ---
    std::shared_ptr<RoomCall> currentCall() const override { return m_call; }
    std::optional<int> displaySlotOf(const QString &peerId) const override { return m_panels.displaySlotOf(peerId); }

    core::StudioModel &m_model;
    StudioSessionServices m_services;
    LocalMedia m_media;
    std::shared_ptr<RoomCall> m_call;
    std::optional<QString> m_statusText;
    bool m_offline = false;
    // Who sits in which panel (with the call generation and the own peer ids),
    // the peers' pictures, and both as the stage shows them.
    PanelSlots m_panels;
    RemotePictures m_pictures;
    SlotPictures m_slotPictures;

    std::unique_ptr<SessionRecording> m_recording;
};

}  // namespace velmarine::session

#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/core/call_actions.h"
#include "app/core/studio_session_interface.h"
#include "app/session/call/participant.h"
#include "app/session/completion_flag.h"
#include "app/session/panels/panel_slots.h"
#include "app/session/panels/remote_pictures.h"
#include "app/session/panels/slot_pictures.h"
#include "app/session/recording/session_recording.h"
#include "app/session/serial_chain.h"
#include "app/session/studio_session_services.h"
#include "platform/channels/method_channel.h"

namespace velmarine::rtc {
class MediaStream;
class VideoRenderer;
}  // namespace velmarine::rtc

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::session {

class RendererView;
class RoomCall;

// The controller behind the studio page: the local camera and microphone and
// their view, the current room call, the screen wake lock, the hand-over of
// background changes, and the recording through its plugged-in control. It is
// the page's camera and call actions itself, and hands out the panels'
// pictures and the recording control. A call runs only while the local stream
// exists. Lives on the UI thread; coroutines re-check the session after every
// await, so it may go while they wait; its destructor ends its work.
class StudioSession final : public core::CallActions,
                            public core::StudioSessionInterface,
                            public PanelSlots::Host,
                            public RemotePictures::Host
{
    Q_OBJECT

public:
    static constexpr int kCameraWidth = 640;
    static constexpr int kCameraHeight = 480;
    static constexpr int kCameraFrameRate = 24;

    StudioSession(core::StudioModel &model, StudioSessionServices services, QObject *parent = nullptr);
    ~StudioSession() override;

    // The recording control; the session hands the host's recorder calls and
    // the end of a recorded call to it.
    void setRecording(std::unique_ptr<SessionRecording> recording);
    // A recording runs.
    bool recording() const;

    // --- core::StudioSessionInterface ---
    core::CallActions *callActions() override { return this; }
    core::PanelPictures *panelPictures() override { return &m_slotPictures; }
    core::RecordingActions *recordingActions() override { return m_recording.get(); }

    // --- core::CallActions ---
    bool inCall() const override { return m_call != nullptr; }
    bool offline() const override { return m_offline; }
    std::optional<QString> statusText() const override { return m_statusText; }
    QList<core::CameraDevice> cameras() const override { return m_cameras; }
    std::optional<QString> chosenCameraId() const override { return m_chosenCameraId; }
    QCoro::Task<> toggleCamera() override;
    QCoro::Task<> chooseCamera(QString deviceId) override;
    // A running recording is stopped and saved first.
    QCoro::Task<> endCall() override;
    QCoro::Task<> joinRoom(QString code) override;

    // --- local media ---
    // Opens the camera and microphone, shows them and starts a call in the
    // model's room. While an open is under way, another one shares it.
    QCoro::Task<> openCamera();
    // Lists the cameras; the saved choice counts only while its camera is there.
    QCoro::Task<> loadCameras();
    // Ends the call, then stops the stream, the background and the view.
    QCoro::Task<> stopLocalMedia();
    // Turns the picture on or off without ending the call.
    void setCameraEnabled(bool on);
    void updateKeepAwake();
    void onModelChanged();
    void announceOwnCard();
    // Appends one background application to the serial chain; the returned task
    // ends when that application has run.
    QCoro::Task<> queueBackgroundApply();
    // Background applications run so far.
    std::uint64_t backgroundApplications() const { return m_backgroundApplications; }
    void onOnlineChanged(const RoomCall *call, bool online);

    // --- the call ---
    // A new call in the model's room from the own slot, replacing the old one.
    QCoro::Task<> startCall() override;
    QCoro::Task<> leaveCall();

    // --- the panels and the peers' pictures ---
    PanelSlots &panels() { return m_panels; }
    RemotePictures &pictures() { return m_pictures; }
    int ownSlot() const override { return m_ownSlot; }
    void setOwnSlot(int slot) override { m_ownSlot = slot; }
    std::shared_ptr<RoomCall> currentCall() const override { return m_call; }
    std::optional<int> displaySlotOf(const QString &peerId) const override { return m_panels.displaySlotOf(peerId); }

    // --- what the session's parts read ---
    core::StudioModel &model() const { return m_model; }
    const std::shared_ptr<rtc::MediaStream> &localStream() const { return m_localStream; }
    const std::shared_ptr<RoomCall> &call() const { return m_call; }
    // The recorder channel "velmarine/mp4".
    channels::MethodChannel &recorderChannel() { return m_recorderChannel; }
    // The muted state last sent to the recorder.
    bool mutedSent() const { return m_mutedSent; }
    void setMutedSent(bool muted) { m_mutedSent = muted; }
    bool cameraHiddenByBackground() const { return m_cameraHiddenByBackground; }
    void setCameraHiddenByBackground(bool hidden) { m_cameraHiddenByBackground = hidden; }
    void setStatusText(std::optional<QString> text);
    void notifyChanged() override { emit changed(); }

private:
    // A camera open queued or under way; opens asked for in the same media
    // epoch share it.
    struct PendingOpen
    {
        std::uint64_t epoch = 0;
        std::shared_ptr<CompletionFlag> done;
    };

    // Prepares the camera's view before its first open.
    QCoro::Task<> initRenderers();
    // The media part of an open; true when the stream is up and still wanted.
    QCoro::Task<bool> openCameraOnce(std::uint64_t epoch);
    // The own camera's view while it is showing: the camera on and its stream up.
    core::VideoViewSource *ownView() const;
    Participant ownParticipant() const;
    void onPeersChanged(const RoomCall *call);
    void onParticipant(const RoomCall *call, int slot, const Participant &participant, const QString &peerId);
    void onRemoteStream(const RoomCall *call, const QString &peerId, std::shared_ptr<rtc::MediaStream> stream);
    bool isCurrentCall(const RoomCall *call) const { return call && call == m_call.get(); }
    void setStreamAudioEnabled(bool on);

    QCoro::Task<> stopLocalMediaNow();
    static QCoro::Task<> runBackgroundApplication(QPointer<StudioSession> self, SerialChain::Turn turn);
    QCoro::Task<> applyBackground();

    core::StudioModel &m_model;
    StudioSessionServices m_services;
    std::shared_ptr<rtc::VideoRenderer> m_localRenderer;
    RendererView *m_localView;
    std::shared_ptr<rtc::MediaStream> m_localStream;
    std::shared_ptr<RoomCall> m_call;
    bool m_renderersReady = false;
    int m_ownSlot = 0;
    std::optional<QString> m_statusText;
    bool m_offline = false;
    QList<core::CameraDevice> m_cameras;
    std::optional<QString> m_chosenCameraId;
    // Who sits in which panel (with the call generation and the own peer ids),
    // the peers' pictures, and both as the stage shows them.
    PanelSlots m_panels;
    RemotePictures m_pictures;
    SlotPictures m_slotPictures;
    bool m_mutedSent = false;
    bool m_cameraHiddenByBackground = false;
    SerialChain m_backgroundChain;
    std::uint64_t m_backgroundApplications = 0;

    std::unique_ptr<SessionRecording> m_recording;
    channels::MethodChannel m_recorderChannel;
    QMetaObject::Connection m_modelConnection;
    // Opens and stops of the local media run one at a time, in the order asked.
    SerialChain m_mediaChain;
    // Raised by every stop: a stream that arrives for an older epoch is stopped
    // at once, and an open queued before the stop does nothing.
    std::uint64_t m_mediaEpoch = 0;
    std::shared_ptr<PendingOpen> m_pendingOpen;
};

}  // namespace velmarine::session

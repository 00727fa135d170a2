#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/core/call_actions.h"
#include "app/session/serial_chain.h"

namespace velmarine::rtc {
class MediaStream;
class VideoRenderer;
}  // namespace velmarine::rtc

namespace velmarine::core {
class CameraBackground;
class StudioModel;
class VideoViewSource;
}  // namespace velmarine::core

namespace velmarine::session {

class RendererView;

// The local camera and microphone: opening and stopping the stream one at a
// time in the order asked, the camera list and the chosen camera (kept in the
// preferences), the audio tracks following the model's microphone switch, the
// background applications on the camera track, and the own camera's view. Only
// it sets the model's camera flag, which also keeps the screen awake. Lives on
// the UI thread; its coroutines re-check it after every await, so it may go
// while they wait.
class LocalMedia final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCameraWidth = 640;
    static constexpr int kCameraHeight = 480;
    static constexpr int kCameraFrameRate = 24;

    // What opening and stopping must ask of the session.
    class Session
    {
    public:
        virtual ~Session() = default;
        // The own panel: its card takes the own name when the camera comes up.
        virtual int ownSlot() const = 0;
        // A stop ends the call first, in its turn, before the devices close.
        virtual QCoro::Task<> leaveCall() = 0;
    };

    // The status text of a background that could not be handed over.
    static QString backgroundFailedText();

    // preferenceFilePath: the preference store's file, where the chosen camera
    // is kept. background: the looks' background for the camera track; none:
    // applications only take their turn. Lists the cameras at once, in the
    // background.
    LocalMedia(core::StudioModel &model, Session &session, QString preferenceFilePath,
               std::shared_ptr<core::CameraBackground> background = {}, QObject *parent = nullptr);
    // Closes what is still open in the background; nothing of it calls back.
    ~LocalMedia() override;

    // Opens the camera and microphone and shows them. An open asked for while
    // another one is queued or under way, with no stop in between, shares it.
    // True only for the open that brought the stream up, and only while no stop
    // came since: that one starts the call.
    QCoro::Task<bool> open();
    // Ends the call through the session, then stops the stream, waits for the
    // background applications asked for before, and clears the view.
    QCoro::Task<> stop();
    // Lists the cameras; the saved choice counts only while its camera is there.
    QCoro::Task<> loadCameras();
    // Takes and saves the choice; whoever chose reopens the camera with it.
    void chooseCamera(const QString &deviceId);
    // Turns the picture on or off, stream and call going on.
    void setCameraEnabled(bool on);
    // Asks for microphone access before an audio-only recording: opens an
    // audio-only stream and closes it again. Never throws.
    QCoro::Task<> warmUpMicrophone();

    // Appends one background application to the serial chain; the returned task
    // ends when that application has run.
    QCoro::Task<> queueBackgroundApply();
    // Background applications run so far.
    std::uint64_t backgroundApplications() const { return m_backgroundApplications; }
    // True while the camera picture is held back because a background failed.
    bool cameraHiddenByBackground() const { return m_cameraHiddenByBackground; }

    const std::shared_ptr<rtc::MediaStream> &stream() const { return m_stream; }
    // A stream is up, or an open is queued or under way.
    bool streamOrOpening() const { return m_stream || m_pendingOpen; }
    QList<core::CameraDevice> cameras() const { return m_cameras; }
    std::optional<QString> chosenCameraId() const { return m_chosenCameraId; }
    // The own camera's view while it is showing: the camera on and its stream up.
    core::VideoViewSource *view() const;

signals:
    // The stream, the camera flag or the camera list changed.
    void changed();
    // An open clears the session's status text as it begins; a device error sets it.
    void statusChanged(const std::optional<QString> &text);

private:
    // An open queued or under way; opens asked for in the same epoch share it.
    struct PendingOpen
    {
        std::uint64_t epoch = 0;
        std::shared_ptr<CompletionFlag> done;
    };

    // Prepares the view before its first open.
    QCoro::Task<> initRenderer();
    // The media part of an open; true when the stream is up and still wanted.
    QCoro::Task<bool> openOnce(std::uint64_t epoch);
    QCoro::Task<> stopNow();
    void onModelChanged();
    void setAudioEnabled(bool on);
    static QCoro::Task<> runBackgroundApplication(QPointer<LocalMedia> self, SerialChain::Turn turn);
    QCoro::Task<> applyBackground();

    core::StudioModel &m_model;
    Session &m_session;
    const QString m_preferenceFilePath;
    std::shared_ptr<rtc::VideoRenderer> m_renderer;
    RendererView *m_view;
    bool m_rendererReady = false;
    std::shared_ptr<rtc::MediaStream> m_stream;
    QList<core::CameraDevice> m_cameras;
    std::optional<QString> m_chosenCameraId;
    const std::shared_ptr<core::CameraBackground> m_background;
    // The (track, background) pair last handed over; empty until the first
    // hand-over after the camera opened.
    std::optional<QString> m_lastBackgroundTrackId;
    std::optional<int> m_lastBackgroundMode;
    bool m_cameraHiddenByBackground = false;
    SerialChain m_backgroundChain;
    std::uint64_t m_backgroundApplications = 0;
    // Opens and stops run one at a time, in the order asked.
    SerialChain m_chain;
    // Raised by every stop: a stream that arrives for an older epoch is stopped
    // at once, and an open queued before the stop does nothing.
    std::uint64_t m_epoch = 0;
    std::shared_ptr<PendingOpen> m_pendingOpen;
};

}  // namespace velmarine::session

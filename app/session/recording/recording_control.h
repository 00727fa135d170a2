#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/stage_frame_source.h"
#include "app/session/recording/recording_outcome.h"
#include "app/session/recording/session_recording.h"
#include "app/session/saving/movies_folder.h"
#include "platform/channels/method_channel.h"
#include "platform/desktop/recording_share.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::util {
class ClockTimer;
}
namespace velmarine::core {
class StudioModel;
}

namespace velmarine::session {

// The session's recordings: the record button's start and stop, the quality
// choice, the frame pump that streams the stage to the host's recorder on
// "velmarine/mp4", the host's "interrupted" call, saving the finished file to
// the videos folder, Share, and the sweep of old temporary recordings.
// The stage comes through the frame source the studio page hands over; a
// stop's outcome is reported, never shown here. Everything runs on the UI thread.
class RecordingControl final : public SessionRecording
{
    Q_OBJECT

public:
    // A press of the record button within this time after the start does nothing.
    static constexpr std::chrono::seconds kMinimumLength{1};
    // The longest wait at stop for the frames already under way.
    static constexpr std::chrono::seconds kCaptureDrainLimit{8};
    static constexpr int kMaxCapturesInFlight = 2;
    static constexpr int kAutoRounds = 6;
    // Refused frames in a row, in seconds of frames, before the user is told.
    static constexpr int kRefusedSecondsToSurface = 2;
    // A start with room for less than this much recording warns first.
    static constexpr std::chrono::minutes kFreeSpaceWarning{3};

    // What the control needs of the session it works for.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual core::StudioModel &model() = 0;
        // The local camera-and-microphone stream exists.
        virtual bool hasLocalStream() const = 0;
        // The current call has at least one connected peer link.
        virtual bool hasConnectedLink() const = 0;
        // Asks for microphone access before an audio-only recording: opens an
        // audio-only stream and closes it again. Never throws.
        virtual QCoro::Task<> warmUpMicrophone() = 0;
        // The session's status text (shown after the next camera-button press).
        virtual void setStatusText(const QString &text) = 0;
        // The muted state last sent to the recorder.
        virtual void setMutedSent(bool muted) = 0;
        virtual void updateKeepAwake() = 0;
        // The session notifies its listeners.
        virtual void notifyChanged() = 0;
    };

    struct Services
    {
        // Elapsed times and the capture timer.
        std::shared_ptr<util::MonotonicClock> clock;
        // The folder temporary recordings are written into; empty with the reason when there is none.
        std::function<QString(QString *error)> temporaryFolder;
        MoviesFolder movies;
        std::shared_ptr<desktop::RecordingShare> share;

        // The system clock, our private temporary folder, the videos folder and
        // the file manager.
        static Services desktop();
    };

    // Sends on the session's recorder channel, which outlives the control.
    RecordingControl(std::shared_ptr<Host> host, channels::MethodChannel &recorderChannel, Services services,
                     QObject *parent = nullptr);
    ~RecordingControl() override;

    // --- core::RecordingActions ---
    bool recording() const override { return m_recording; }
    bool busy() const override { return m_starting || m_recording || m_stopping; }
    std::optional<QString> lastRecordingText() const override { return m_lastRecordingText; }
    void setStageFrames(core::StageFrameSource *frames) override { m_frames = frames; }
    QCoro::Task<> toggleRecording() override;
    QCoro::Task<> stopBeforeQuit() override;
    QCoro::Task<> shareLastRecording() override;

    // --- SessionRecording ---
    QCoro::Task<> stopBeforeEndCall() override;
    // "interrupted": the host closed the file itself; it is saved like a stop.
    void handleRecorderCall(const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) override;

    // Removes old temporary recordings; started once, when the control is installed.
    QCoro::Task<> sweepOldRecordings();

    // --- state ---
    bool starting() const { return m_starting; }
    bool stopping() const { return m_stopping; }
    std::optional<QString> lastRecordingPath() const { return m_lastRecordingPath; }
    const QStringList &shareFiles() const { return m_shareFiles; }
    const QString &qualityLabel() const { return m_qualityLabel; }
    int captureLongSide() const { return m_captureLongSide; }
    int captureFps() const { return m_captureFps; }
    QSize frameSize() const { return m_frameSize; }
    FrameCounters counters() const { return {m_framesSent, m_captureErrors, m_lastCaptureError}; }
    std::int64_t grabCount() const { return m_grabCount; }
    int capturesInFlight() const { return m_capturesInFlight; }

private:
    QCoro::Task<> startRecording();
    void chooseQuality();
    QCoro::Task<channels::MethodResponse> startNativeRecorder(QString audio);
    QCoro::Task<> captureFrame();
    // Stops and saves a running recording; with `report`, the outcome goes out
    // through stopped().
    QCoro::Task<> stopRecording(bool report);
    // The stage at this long side; null without a stage.
    QImage captureStage(int longSide) const;
    // The session and the page both hear of a change.
    void notify();
    void warnIfLittleSpace(const QString &folder, QSize frameSize);
    void noteFrameAnswer(bool taken);
    std::chrono::milliseconds sinceStart() const;

    std::shared_ptr<Host> m_host;
    Services m_services;
    channels::MethodChannel &m_channel;

    QPointer<core::StageFrameSource> m_frames;
    int m_captureLongSide = 960;
    int m_captureFps = 24;
    QString m_qualityLabel;
    std::unique_ptr<util::ClockTimer> m_captureTimer;
    int m_capturesInFlight = 0;
    bool m_recording = false;
    std::int64_t m_framesSent = 0;
    std::int64_t m_captureErrors = 0;
    std::optional<QString> m_lastCaptureError;
    util::MonotonicClock::Duration m_recordingStartedAt{0};
    std::optional<QString> m_lastRecordingPath;
    std::optional<QString> m_lastRecordingText;
    QStringList m_shareFiles;
    bool m_starting = false;
    bool m_stopping = false;
    std::int64_t m_grabCount = 0;
    // Frames the recorder answered with anything but true, in a row.
    std::int64_t m_refusedInARow = 0;
    bool m_refusalsSurfaced = false;
    // The start's arguments: every frame has exactly this size, the file's.
    QSize m_frameSize;
    QString m_temporaryPath;
};

}  // namespace velmarine::session

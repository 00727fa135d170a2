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

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::session {

class CaptureSchedule;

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

    // What the control must ask of the session: where a recording's sound can come from.
    class AudioSources
    {
    public:
        virtual ~AudioSources() = default;
        // The local camera-and-microphone stream exists.
        virtual bool hasLocalStream() const = 0;
        // The current call has at least one connected peer link.
        virtual bool hasConnectedLink() const = 0;
        // Asks for microphone access before an audio-only recording: opens an
        // audio-only stream and closes it again. Never throws.
        virtual QCoro::Task<> warmUpMicrophone() = 0;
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

    // Runs the recorder channel "velmarine/mp4" over the messenger, and tells
    // the recorder of the model's microphone switch while a recording runs.
    RecordingControl(core::StudioModel &model, std::shared_ptr<AudioSources> sources,
                     channels::BinaryMessenger *messenger, Services services, QObject *parent = nullptr);
    ~RecordingControl() override;

    // idle -> starting -> recording -> stopping -> idle; a start that comes to
    // nothing (no stage, the recorder refused) goes back to idle.
    enum class State { idle, starting, recording, stopping };

    // --- core::RecordingActions ---
    bool recording() const override { return m_state == State::recording; }
    bool busy() const override { return m_state != State::idle; }
    std::optional<QString> lastRecordingText() const override { return m_lastRecordingText; }
    void setStageFrames(core::StageFrameSource *frames) override { m_frames = frames; }
    QCoro::Task<> toggleRecording() override;
    QCoro::Task<> stopBeforeQuit() override;
    QCoro::Task<> shareLastRecording() override;

    // --- SessionRecording ---
    QCoro::Task<> stopBeforeEndCall() override;

    // Removes old temporary recordings; started once, when the control is installed.
    QCoro::Task<> sweepOldRecordings();

    // --- state ---
    State state() const { return m_state; }
    bool starting() const { return m_state == State::starting; }
    bool stopping() const { return m_state == State::stopping; }
    std::optional<QString> lastRecordingPath() const { return m_lastRecordingPath; }
    const QStringList &shareFiles() const { return m_shareFiles; }
    const QString &qualityLabel() const { return m_qualityLabel; }
    int captureLongSide() const { return m_captureLongSide; }
    int captureFps() const { return m_captureFps; }
    QSize frameSize() const { return m_frameSize; }
    FrameCounters counters() const { return {m_framesSent, m_captureErrors, m_lastCaptureError}; }
    std::int64_t grabCount() const { return m_grabCount; }
    int capturesInFlight() const { return m_capturesInFlight; }
    // The muted state last sent to the recorder.
    bool mutedSent() const { return m_mutedSent; }

private:
    // The one place the state changes, with what entering each state does.
    void setState(State next);
    // "interrupted": the host closed the file itself; it is saved like a stop.
    void handleRecorderCall(const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result);
    // While a recording runs, a change of the microphone switch goes to the recorder.
    void forwardMute();
    QCoro::Task<> startRecording();
    void chooseQuality();
    QCoro::Task<channels::MethodResponse> startNativeRecorder(QString audio);
    QCoro::Task<> captureFrame();
    // Stops and saves a running recording; with `report`, the outcome goes out
    // through stopped().
    QCoro::Task<> stopRecording(bool report);
    // The stage at this long side; null without a stage.
    QImage captureStage(int longSide) const;
    void warnIfLittleSpace(const QString &folder, QSize frameSize);
    void noteFrameAnswer(bool taken);
    std::chrono::milliseconds sinceStart() const;

    core::StudioModel &m_model;
    std::shared_ptr<AudioSources> m_sources;
    Services m_services;
    channels::MethodChannel m_channel;
    bool m_mutedSent = false;

    QPointer<core::StageFrameSource> m_frames;
    int m_captureLongSide = 960;
    int m_captureFps = 24;
    QString m_qualityLabel;
    std::unique_ptr<CaptureSchedule> m_captureTimer;
    int m_capturesInFlight = 0;
    State m_state = State::idle;
    std::int64_t m_framesSent = 0;
    std::int64_t m_captureErrors = 0;
    std::optional<QString> m_lastCaptureError;
    util::MonotonicClock::Duration m_recordingStartedAt{0};
    std::optional<QString> m_lastRecordingPath;
    std::optional<QString> m_lastRecordingText;
    QStringList m_shareFiles;
    std::int64_t m_grabCount = 0;
    // Frames the recorder answered with anything but true, in a row.
    std::int64_t m_refusedInARow = 0;
    bool m_refusalsSurfaced = false;
    // The start's arguments: every frame has exactly this size, the file's.
    QSize m_frameSize;
    QString m_temporaryPath;
};

}  // namespace velmarine::session

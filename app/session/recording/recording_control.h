#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/session/recording/recording_frame.h"
#include "app/session/recording/recording_outcome.h"
#include "app/session/recording/session_recording.h"
#include "app/session/saving/movies_folder.h"
#include "app/studio/widget_key.h"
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
// Everything runs on the UI thread.
class RecordingControl final : public QObject, public SessionRecording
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
        StageCapture capture;
        // The folder temporary recordings are written into; empty with the reason when there is none.
        std::function<QString(QString *error)> temporaryFolder;
        MoviesFolder movies;
        std::shared_ptr<desktop::RecordingShare> share;

        // The system clock, the stage capture, our private temporary folder,
        // the videos folder and the file manager.
        static Services desktop();
    };

    // Sends on the session's recorder channel, which outlives the control.
    RecordingControl(std::shared_ptr<Host> host, channels::MethodChannel &recorderChannel, Services services,
                     QObject *parent = nullptr);
    ~RecordingControl() override;

    // --- SessionRecording ---
    bool recording() const override { return m_recording; }
    QCoro::Task<> sweepOldRecordings() override;
    // Starts a recording of the stage the key marks, or stops the running one.
    // The context is the record button's, for the outcome.
    QCoro::Task<> toggleRecording(studio::WidgetKey stageKey, QPointer<QWidget> context) override;
    QCoro::Task<> stopBeforeEndCall() override;
    // "interrupted": the host closed the file itself; it is saved like a stop.
    void handleRecorderCall(const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) override;
    // Shows the last saved recording; nothing before the first.
    QCoro::Task<> shareLastRecording() override;
    std::optional<QString> lastRecordingText() const override { return m_lastRecordingText; }
    // Stops the frame pump for good; the session is going.
    void dispose() override;

    // Stops and saves a running recording; the outcome is shown over the context
    // when it still exists, and only recorded otherwise.
    QCoro::Task<> stopRecording(QPointer<QWidget> context);

    // --- state ---
    bool starting() const { return m_starting; }
    bool stopping() const { return m_stopping; }
    // A start, a recording or a stop is under way.
    bool busy() const { return m_starting || m_recording || m_stopping; }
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
    QCoro::Task<> startRecording(studio::WidgetKey stageKey);
    void chooseQuality(const studio::WidgetKey &stageKey);
    QCoro::Task<channels::MethodResponse> startNativeRecorder(QString audio);
    QCoro::Task<> captureFrame(studio::WidgetKey stageKey);
    QCoro::Task<> showOutcome(QPointer<QWidget> context, bool failed, QString message);
    // A short message over the record button's screen, when it is still there.
    void showNotice(const QString &message);
    void warnIfLittleSpace(const QString &folder, QSize frameSize);
    void noteFrameAnswer(bool taken);
    std::chrono::milliseconds sinceStart() const;

    std::shared_ptr<Host> m_host;
    Services m_services;
    channels::MethodChannel &m_channel;

    QPointer<QWidget> m_recordContext;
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

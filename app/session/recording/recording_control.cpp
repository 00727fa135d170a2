/*
 * Runs one recording at a time through the states idle, starting, recording and stopping. A start
 * picks a quality, renders a probe to learn the frame size, starts the native recorder over the
 * method channel and only then lets a timer send frames. A stop ends the timer, waits a limited
 * time for frames under way, has the recorder close its file and copies that file into the movies
 * folder. The control may be destroyed during an await, so the coroutines test a QPointer to it
 * before they touch members again.
 */
#include "app/session/recording/recording_control.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QStorageInfo>

#include <algorithm>
#include <exception>

#include "app/core/studio_model.h"
#include "app/session/recording/capture_schedule.h"
#include "app/session/recording/recorder_answer_text.h"
#include "app/session/recording/recording_frame.h"
#include "app/session/recording/recording_quality.h"
#include "app/session/saving/recording_sweep.h"
#include "app/session/saving/recording_temp_folder.h"
#include "app/session/session_log.h"
#include "platform/desktop/file_manager_share.h"
#include "platform/util/clock_timer.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

using channels::ChannelMap;
using channels::MethodResponse;
using namespace std::chrono_literals;

namespace {

const QString kRecorderChannel = QStringLiteral("velmarine/mp4");
constexpr auto kDrainPoll = 20ms;
// What the host's writer spends per second: the video's average rate
// (w*h*fps*0.14 within 2.5..24 Mb/s) and 128 kb/s of sound.
constexpr double kBitsPerPixelFrame = 0.14;
constexpr double kMinVideoBits = 2'500'000;
constexpr double kMaxVideoBits = 24'000'000;
constexpr double kAudioBits = 128'000;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Waits on the control's clock, so tests move the time by hand.
QCoro::Task<> sleepOn(std::shared_ptr<util::MonotonicClock> clock, std::chrono::milliseconds interval)
{
    // The timer sits in the coroutine's own frame and the clock came by value, so the wait does
    // not depend on the control; stopRecording checks that the control is still there afterwards.
    util::ClockTimer timer(std::move(clock));
    timer.start(interval, false);
    co_await qCoro(&timer, &util::ClockTimer::timeout);
}

}  // namespace

RecordingControl::Services RecordingControl::Services::desktop()
{
    return Services{util::MonotonicClock::system(), [](QString *error) { return recordingTempFolder(error); },
                    MoviesFolder::standard(), desktop::FileManagerShare::desktop()};
}

RecordingControl::RecordingControl(core::StudioModel &model, std::shared_ptr<AudioSources> sources,
                                   channels::BinaryMessenger *messenger, Services services, QObject *parent)
    : SessionRecording(parent)
    , m_model(model)
    , m_sources(std::move(sources))
    , m_services(std::move(services))
    , m_channel(messenger, kRecorderChannel)
{
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
            handleRecorderCall(call, std::move(result));
        });
    // The model's signal fires for other changes too; forwardMute filters out those that leave the
    // microphone as it was.
    connect(&m_model, &core::StudioModel::changed, this, &RecordingControl::forwardMute);
}

// The channel's handler calls into the control: it goes first.
RecordingControl::~RecordingControl()
{
    m_channel.setMethodCallHandler({});
}

std::chrono::milliseconds RecordingControl::sinceStart() const
{
    // Counted from the entry into the recording state, so microphone warm-up and the native start
    // are not part of the length.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_services.clock->now() - m_recordingStartedAt);
}

QImage RecordingControl::captureStage(int longSide) const
{
    // Without a frame source the image is null, which makes startRecording give up at its probe.
    return m_frames ? m_frames->render(longSide) : QImage();
}

void RecordingControl::setState(State next)
{
    // Entering the same state twice must do nothing: a second entry into recording would reset the
    // counters and the start time in mid-recording.
    if (next == m_state)
        return;
    const State previous = m_state;
    m_state = next;
    switch (next) {
    case State::idle:
        // A start that came to nothing has said what it had to already.
        if (previous == State::stopping)
            emit changed();
        break;
    case State::starting:
        break;
    case State::recording:
        // The captures in flight are not reset with these counters: a frame call that outlasted
        // the last stop's limit still takes itself off later, and a zero here would let that go
        // below zero.
        m_framesSent = 0;
        m_refusedInARow = 0;
        m_refusalsSurfaced = false;
        m_captureErrors = 0;
        m_lastCaptureError.reset();
        m_recordingStartedAt = m_services.clock->now();
        m_model.recordingClock().start();
        // The division drops the fraction: 30 fps gives 33 ms, slightly faster than the rate told
        // to the recorder. m_captureFps must not be 0.
        m_captureTimer = std::make_unique<CaptureSchedule>(m_services.clock,
                                                           std::chrono::milliseconds(1000 / m_captureFps));
        // Each tick starts its own capture without waiting for the one before; the in-flight limit
        // in captureFrame keeps them from piling up.
        connect(m_captureTimer.get(), &CaptureSchedule::tick, this,
                [this] { util::startDetached(captureFrame(), QStringLiteral("VLREC frame capture")); });
        m_captureTimer->start();
        emit changed();
        break;
    case State::stopping:
        // No capture starts once the stop has begun; those under way finish.
        m_captureTimer.reset();
        m_model.recordingClock().stop();
        emit changed();
        break;
    }
}

QCoro::Task<> RecordingControl::toggleRecording()
{
    switch (m_state) {
    case State::starting:
    // A press while a start or stop is under way is dropped, not queued.
    case State::stopping:
        co_return;
    case State::recording:
        // A press sooner than the minimum length is ignored and the recording goes on.
        if (sinceStart() >= kMinimumLength)
            co_await stopRecording(true);
        co_return;
    case State::idle:
        break;
    }
    // Set before the first await, so a second press during the start finds a state other than
    // idle.
    setState(State::starting);
    QPointer<RecordingControl> self(this);
    std::exception_ptr failure;
    try {
        co_await startRecording();
    } catch (...) {
        // Held back until the state is restored, then passed on to the caller.
        failure = std::current_exception();
    }
    // startRecording moves on to recording when it succeeds, so a state that is still starting
    // means it returned early or threw.
    if (self && m_state == State::starting)
        setState(State::idle);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> RecordingControl::startRecording()
{
    QPointer<RecordingControl> self(this);
    logRecording(QStringLiteral("start requested cameraOn=") + boolText(m_model.cameraOn()));
    if (!m_model.cameraOn() && !m_sources->hasLocalStream()) {
        co_await m_sources->warmUpMicrophone();
        if (!self)
            co_return;
    }

    // Comes before the probe and the space check, which use the long side and the frame rate it
    // sets.
    chooseQuality();
    logRecording(QStringLiteral("quality chosen: ") + m_qualityLabel);

    QImage probe = captureStage(m_captureLongSide);
    if (probe.isNull()) {
        logRecording(QStringLiteral("probe snapshot: NULL"));
        co_return;
    }
    logRecording(QStringLiteral("probe snapshot: %1x%2").arg(probe.width()).arg(probe.height()));
    // Clearing the lowest bit rounds each side down to an even number: 1281x721 becomes 1280x720.
    // The recorder and each captured frame then get this size.
    const QSize frameSize(probe.width() & ~1, probe.height() & ~1);
    // Frees the pixels now; otherwise the coroutine would hold them through the native start.
    probe = QImage();

    QString folderError;
    const QString folder = m_services.temporaryFolder(&folderError);
    if (folder.isEmpty()) {
        logRecording(QStringLiteral("temporary folder failed: ") + folderError);
        emit statusChanged(QStringLiteral("Could not start recording: ") + folderError);
        emit changed();
        co_return;
    }
    // The milliseconds keep the names of successive recordings apart. The .mp4 ending matters to
    // startNativeRecorder, which cuts off four characters.
    const QString path = QStringLiteral("%1/%2%3.mp4")
                             .arg(folder, QLatin1String(kRecordingFilePrefix),
                                  QString::number(QDateTime::currentMSecsSinceEpoch()));
    m_frameSize = frameSize;
    m_temporaryPath = path;
    warnIfLittleSpace(folder, frameSize);

    // A connected link decides first; the voice cleanup setting counts only without one.
    const QString audio = m_sources->hasConnectedLink() ? QStringLiteral("webrtc")
        : m_model.settings().voiceCleanup()             ? QStringLiteral("mic_clean")
                                                        : QStringLiteral("mic");
    MethodResponse started = co_await startNativeRecorder(audio);
    if (!self)
        co_return;
    if (!started.isSuccess()) {
        logRecording(QStringLiteral("native start failed: ") + responseErrorText(started));
        // The second try uses the plain microphone with the same path and size, so a failure of
        // the richer sound source need not cost the recording.
        started = co_await startNativeRecorder(QStringLiteral("mic"));
        if (!self)
            co_return;
        if (!started.isSuccess()) {
            const QString error = responseErrorText(started);
            logRecording(QStringLiteral("native start retry failed: ") + error);
            emit statusChanged(QStringLiteral("Could not start recording: ") + error);
            emit changed();
            co_return;
        }
    }
    logRecording(QStringLiteral("native start ok %1x%2 fps=%3")
                     .arg(frameSize.width())
                     .arg(frameSize.height())
                     .arg(m_captureFps));

    // forwardMute does nothing until the state is recording, so a mute from before or during the
    // start must be sent here. An unmuted microphone needs no message.
    m_mutedSent = !m_model.micOn();
    if (m_mutedSent)
        m_channel.invokeMethod(QStringLiteral("mute"), ChannelMap{{QStringLiteral("muted"), true}});

    // Comes last because it starts the captures, and the recorder must be running before the first
    // frame is sent.
    setState(State::recording);
}

void RecordingControl::chooseQuality()
{
    if (const auto preset = presetQuality(m_model.settings().recordingQuality())) {
        m_captureLongSide = preset->longSide;
        m_captureFps = preset->fps;
        m_qualityLabel = preset->label;
        return;
    }
    // Measure what one capture costs on this machine (the capture renders and
    // reads the pixels out as RGBA); the first round only warms the caches up.
    m_captureLongSide = kAutoMeasureLongSide;
    std::int64_t sumMs = 0;
    for (int round = 0; round < kAutoRounds; ++round) {
        const auto began = m_services.clock->now();
        const QImage image = captureStage(m_captureLongSide);
        if (image.isNull())
            break;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_services.clock->now() - began);
        // The sum leaves out round 0, hence the divisor kAutoRounds - 1 below. If there were three
        // rounds of 40, 12 and 14 ms, the average would be 26 / 2 = 13 ms. kAutoRounds must be
        // above 1.
        if (round > 0)
            sumMs += elapsed.count();
    }
    const RecordingQuality chosen = autoQuality(double(sumMs) / (kAutoRounds - 1));
    m_captureLongSide = chosen.longSide;
    m_captureFps = chosen.fps;
    m_qualityLabel = chosen.label;
}

QCoro::Task<MethodResponse> RecordingControl::startNativeRecorder(QString audio)
{
    // Swaps the ending: take.mp4 gives take.wav in the same folder.
    const QString wavPath = m_temporaryPath.chopped(4) + QStringLiteral(".wav");
    ChannelMap arguments{{QStringLiteral("path"), m_temporaryPath},
                         {QStringLiteral("width"), m_frameSize.width()},
                         {QStringLiteral("height"), m_frameSize.height()},
                         {QStringLiteral("fps"), m_captureFps},
                         {QStringLiteral("audio"), audio},
                         {QStringLiteral("wavPath"), wavPath}};
    co_return co_await m_channel.call(QStringLiteral("start"), std::move(arguments));
}

QCoro::Task<> RecordingControl::captureFrame()
{
    ++m_grabCount;
    const std::int64_t grab = m_grabCount;
    if (grab <= 3 || grab % 100 == 0)
        logRecording(QStringLiteral("grab call #%1 inFlight=%2 recording=%3")
                         .arg(grab)
                         .arg(m_capturesInFlight)
                         .arg(boolText(recording())));
    // A tick over the limit is dropped, so a slow recorder costs frames instead of memory.
    if (m_capturesInFlight >= kMaxCapturesInFlight || !recording())
        co_return;
    // stopRecording waits for this count to reach zero. An exit added between here and the
    // decrement at the end must take its own capture off again while the control is alive.
    ++m_capturesInFlight;
    QPointer<RecordingControl> self(this);
    try {
        QImage image = captureRecordingFrame(m_frames, m_frameSize);
        if (grab <= 3)
            logRecording(QStringLiteral("grab snapshot ok=") + boolText(!image.isNull()));
        // A null snapshot counts as a capture error and not as a refusal, since the recorder was
        // not asked.
        if (image.isNull()) {
            ++m_captureErrors;
            m_lastCaptureError = QStringLiteral("snapshot null");
        } else {
            // The size is read into the map before the call below moves the image away.
            ChannelMap frame{{QStringLiteral("w"), image.width()}, {QStringLiteral("h"), image.height()}};
            // The recorder runs in this process: the pixels go beside the call,
            // shared with its thread, instead of being encoded into the message
            // here and decoded again on the other end (two frame-sized copies
            // on this thread).
            const MethodResponse taken = co_await m_channel.call(QStringLiteral("frame"), std::move(frame),
                                                                 sharedPixels(std::move(image)));
            if (!self)
                co_return;
            // A successful call is not enough: the recorder must also answer true, or the frame
            // counts as refused.
            const bool accepted = taken.isSuccess() && taken.value == channels::ChannelValue(true);
            if (accepted) {
                ++m_framesSent;
                if (m_framesSent == 1 || m_framesSent % 50 == 0)
                    logRecording(QStringLiteral("frames sent %1").arg(m_framesSent));
            }
            noteFrameAnswer(accepted);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        logRecording(QStringLiteral("grab error ") + QString::fromUtf8(e.what()));
        ++m_captureErrors;
        m_lastCaptureError = QString::fromUtf8(e.what());
    }
    --m_capturesInFlight;
}

QCoro::Task<> RecordingControl::stopRecording(bool report)
{
    QPointer<RecordingControl> self(this);
    logRecording(QStringLiteral("stop requested sent=%1 inFlight=%2").arg(m_framesSent).arg(m_capturesInFlight));
    // Done before the first await: recording() turns false, which keeps the other paths here from
    // starting a second stop, and the timer sends no more frames.
    setState(State::stopping);

    // Let the frames already handed over finish before the file is closed.
    const auto waitBegan = m_services.clock->now();
    // The limit keeps a frame call that gets no answer from holding up the stop for good; past it
    // the file is closed with captures still in flight.
    while (m_capturesInFlight > 0 && m_services.clock->now() - waitBegan < kCaptureDrainLimit) {
        co_await sleepOn(m_services.clock, kDrainPoll);
        if (!self)
            co_return;
    }
    logRecording(QStringLiteral("waited for captures, inFlight=%1").arg(m_capturesInFlight));
    // Read before the native stop, so the time spent closing and copying the file does not count,
    // while the wait for captures does.
    const std::int64_t lengthMs = sinceStart().count();

    logRecording(QStringLiteral("calling native stop"));
    const MethodResponse answered = co_await m_channel.call(QStringLiteral("stop"));
    if (!self)
        co_return;

    // Cleared only after the copy has succeeded, so each other path reports a failure.
    bool failed = true;
    QString message;
    if (!answered.isSuccess()) {
        message = stopFailedMessage(responseErrorText(answered));
    } else {
        logRecording(QStringLiteral("native stop returned ") + channelValueText(answered.value));
        const StopAnswer answer = StopAnswer::read(answered.value);
        // answer.path is dereferenced below without a test, so unsavableReason must give a reason
        // whenever the path is missing.
        if (const auto reason = unsavableReason(answer, counters())) {
            message = *reason;
        } else {
            try {
                const QString savedTo = co_await m_services.movies.copyIn(*answer.path);
                if (!self)
                    co_return;
                // The last recording's details are replaced only after a successful copy; a failed
                // stop leaves the earlier recording there to share.
                m_lastRecordingPath = *answer.path;
                // Share shows the kept copy: the temporary file goes with the sweep.
                m_shareFiles = {savedTo};
                m_lastRecordingText = lastRecordingLine(lengthMs, savedTo);
                message = savedMessage(lengthMs, savedTo, answer.encoderError);
                failed = false;
            } catch (const std::exception &e) {
                message = saveFailedMessage(QString::fromUtf8(e.what()));
                // Why the recording ended early (a full disk) matters most here.
                if (!answer.encoderError.isEmpty())
                    message += QStringLiteral("\n\n") + answer.encoderError;
            }
        }
    }
    // The catch above can be reached after the control has gone and makes no test of its own, so
    // this one comes before the members are used again.
    if (!self)
        co_return;
    logRecording(
        QStringLiteral("result: failed=%1 reported=%2 msg=%3").arg(boolText(failed), boolText(report), message));
    // Idle comes before the stopped signal, so a listener that starts a new recording from it is
    // not turned away.
    setState(State::idle);
    if (report)
        emit stopped(core::RecordingStopOutcome{!failed, message});
}

void RecordingControl::warnIfLittleSpace(const QString &folder, QSize frameSize)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return;
    const double pixelRate = double(frameSize.width()) * frameSize.height() * m_captureFps;
    // 1280x720 at 30 fps gives 27,648,000 pixels a second, times 0.14 is 3,870,720 bits; with the
    // sound that is 3,998,720 bits or 499,840 bytes a second. A small picture is raised to the 2.5
    // Mb/s floor first.
    const double bitsPerSecond = std::clamp(pixelRate * kBitsPerPixelFrame, kMinVideoBits, kMaxVideoBits) + kAudioBits;
    const double bytesPerSecond = bitsPerSecond / 8;
    const auto needed = static_cast<qint64>(bytesPerSecond * std::chrono::seconds(kFreeSpaceWarning).count());
    const qint64 available = storage.bytesAvailable();
    // Low space only warns; the start goes on either way.
    if (available >= needed)
        return;
    // The fraction is dropped: 300,000,000 free bytes at 499,840 a second last about 600 seconds,
    // shown as 10 minutes, and less than one minute shows as 0.
    const auto minutes = static_cast<qint64>(double(available) / bytesPerSecond / 60);
    const QString warning =
        QStringLiteral("Little free space: about %1 minute(s) of recording fit on this disk").arg(minutes);
    logRecording(QStringLiteral("low disk space: %1 bytes free, %2 needed for %3 minutes")
                     .arg(available)
                     .arg(needed)
                     .arg(kFreeSpaceWarning.count()));
    emit notice(warning);
}

void RecordingControl::noteFrameAnswer(bool taken)
{
    if (taken) {
        if (m_refusedInARow > 0)
            logRecording(QStringLiteral("recorder takes frames again after %1 refused").arg(m_refusedInARow));
        // One accepted frame ends the row, so scattered refusals do not add up to a warning.
        m_refusedInARow = 0;
        return;
    }
    ++m_refusedInARow;
    if (m_refusedInARow == 1 || m_refusedInARow % 50 == 0)
        logRecording(QStringLiteral("frame refused by the recorder (%1 in a row)").arg(m_refusedInARow));
    // The limit is in seconds, so it scales with the frame rate: if it were 2 seconds, 30 fps
    // would need 60 refusals in a row. The flag is not cleared when frames are taken again, so the
    // user is told once per recording.
    if (!m_refusalsSurfaced && m_refusedInARow >= std::int64_t{kRefusedSecondsToSurface} * m_captureFps) {
        m_refusalsSurfaced = true;
        const QString problem = QStringLiteral("The recorder is not taking frames: the video may have a gap");
        emit statusChanged(problem);
        emit changed();
        emit notice(problem);
    }
}

QCoro::Task<> RecordingControl::stopBeforeEndCall()
{
    if (recording())
        co_await stopRecording(true);
}

QCoro::Task<> RecordingControl::stopBeforeQuit()
{
    // Passing false still saves the file and still emits changed; what it leaves out is the
    // stopped signal with the outcome.
    if (recording())
        co_await stopRecording(false);
}

QCoro::Task<> RecordingControl::shareLastRecording()
{
    QStringList files = m_shareFiles;
    // The temporary file is the fallback when no saved copy is listed.
    if (files.isEmpty() && m_lastRecordingPath)
        files = {*m_lastRecordingPath};
    if (files.isEmpty())
        co_return;
    // A copy of the pointer, so the share service outlives the await even if the control does not.
    const std::shared_ptr<desktop::RecordingShare> share = m_services.share;
    QPointer<RecordingControl> self(this);
    bool shown = false;
    try {
        shown = co_await share->share(files);
    } catch (const std::exception &) {
        // Share is an offer: a failure leaves the saved file as it is.
    }
    // Only the terminal would know otherwise: the user is told where the file is.
    if (!shown && self)
        emit notice(shareFailedMessage(files.front()));
}

QCoro::Task<> RecordingControl::sweepOldRecordings()
{
    QString error;
    const QString folder = m_services.temporaryFolder(&error);
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the free function.
    if (!folder.isEmpty())
        session::sweepOldRecordings(folder, std::chrono::system_clock::now() - kTemporaryRecordingLifetime);
    // Nothing is awaited, so the sweep has already run when the caller gets the task; this
    // statement is what makes the method a coroutine.
    co_return;
}

void RecordingControl::forwardMute()
{
    if (!recording())
        return;
    const bool muted = !m_model.micOn();
    // Compared with the last value sent, so unrelated model changes cause no channel traffic.
    if (muted == m_mutedSent)
        return;
    m_mutedSent = muted;
    m_channel.invokeMethod(QStringLiteral("mute"), ChannelMap{{QStringLiteral("muted"), muted}});
}

void RecordingControl::handleRecorderCall(const channels::MethodCall &call,
                                          std::shared_ptr<channels::MethodResult> result)
{
    // Answered before anything else and for unknown methods too, so the recorder does not wait for
    // the save that may follow.
    result->success();
    if (call.method != QLatin1String("interrupted"))
        return;
    // Null when the reason is missing or not text; the recording is then still saved, but without
    // a notice. An interruption outside the recording state is only logged.
    const QString *reason = call.arguments[QStringLiteral("reason")].get<QString>();
    logRecording(QStringLiteral("native interrupted recording")
                 + (reason && !reason->isEmpty() ? QStringLiteral(": ") + *reason : QString()));
    // Say why at once; the saved file's message follows when the stop is done.
    if (recording() && reason && !reason->isEmpty())
        emit notice(QStringLiteral("Recording stopped: ") + *reason);
    // The host has closed the file already: save it whether or not the studio
    // page is still there to show the outcome.
    if (recording())
        util::startDetached(stopRecording(true), QStringLiteral("VLREC stop after interruption"));
}

}  // namespace velmarine::session

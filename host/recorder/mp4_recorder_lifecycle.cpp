// The life of one recording: begin, stop with its grace, finish, report and the
// sleep interruption. Everything here runs on the recorder's queue unless noted.
#include "host/recorder/mp4_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "host/recorder/video_track_probe.h"

namespace velmarine::host {

namespace {

QString openFailureMessage(const MediaWriterOpenFailure &failure)
{
    switch (failure.stage) {
    case MediaWriterOpenFailure::Stage::createFile:
        return QStringLiteral("Could not create the video file: ") + failure.description;
    case MediaWriterOpenFailure::Stage::videoInput:
        return QStringLiteral("The video encoder rejected the settings.");
    case MediaWriterOpenFailure::Stage::startWriting:
        break;
    }
    return QStringLiteral("Could not start writing: ")
        + (failure.description.isEmpty() ? QStringLiteral("unknown error") : failure.description);
}

}  // namespace

void Mp4Recorder::begin(const StartRequest &request, const Result &result)
{
    QFile::remove(request.path);
    QDir().mkpath(QFileInfo(request.path).absolutePath());

    std::unique_ptr<MediaWriter> writer = m_services.makeWriter();
    const bool withAudio = request.audio != QLatin1String("none");
    MediaWriterConfig config;
    config.path = request.path;
    config.width = static_cast<int>(request.width);
    config.height = static_cast<int>(request.height);
    config.fps = static_cast<int>(request.fps);
    config.audio = withAudio;
    if (const auto failure = writer->open(config)) {
        fail(result, QStringLiteral("writer"), openFailureMessage(*failure));
        return;
    }

    m_writer = std::move(writer);
    m_path = request.path;
    m_width = request.width;
    m_height = request.height;
    m_fps = request.fps;
    m_sessionStarted = false;
    m_lastPts.reset();
    m_encoded = 0;
    m_dropped = 0;
    m_errorText.clear();
    m_endedEarly = false;
    m_finished.reset();
    m_audioWritten = 0;
    m_mic->clear();
    m_remote->clear();
    m_mic->setMuted(false);

    if (withAudio) {
        m_audioRunning = true;
        if (const auto error = m_services.audio->start(request.audio, m_mic, m_remote)) {
            fail(result, QStringLiteral("audio"), QStringLiteral("Could not start the microphone: ") + *error);
            return;
        }
    }
    observeInterruptions();
    m_recording = true;
    result->success(true);
}

void Mp4Recorder::fail(const Result &result, const QString &code, const QString &message)
{
    teardown();
    result->error(code, message);
}

void Mp4Recorder::teardown()
{
    stopAudio();
    // Dropping the writer closes its file as it stands; nothing is finished or deleted.
    m_writer.reset();
    m_recording = false;
    m_sessionStarted = false;
    if (m_holdingSleep) {
        m_services.sleep->release();
        m_holdingSleep = false;
    }
}

void Mp4Recorder::stopTask(const Result &result)
{
    if (m_finished) {
        const RecordingResult finished = *std::exchange(m_finished, std::nullopt);
        cleanupObserver();
        result->success(finished.toChannelValue());
        return;
    }
    if (!m_recording) {
        result->success(nullptr);
        return;
    }
    // Frames keep coming in for a short grace; the sound ends now.
    const double stopTime = now();
    m_queue.postDelayed(kStopGrace, [this, stopTime, result] {
        if (m_recording) {
            const RecordingResult finished = finish(stopTime, MediaWriter::Layout::regular);
            cleanupObserver();
            m_finished.reset();
            result->success(finished.toChannelValue());
            return;
        }
        // A sleep ended the recording during the grace: its result is the answer.
        const auto finished = std::exchange(m_finished, std::nullopt);
        cleanupObserver();
        result->success(finished ? finished->toChannelValue() : channels::ChannelValue());
    });
}

RecordingResult Mp4Recorder::finish(std::optional<double> endTime, MediaWriter::Layout layout)
{
    m_recording = false;
    const double end = endTime.value_or(now());
    mixAudio(end - m_t0, 1);
    stopAudio();
    if (!m_writer)
        return report(QStringLiteral("not recording"));

    if (!m_sessionStarted) {
        m_writer->cancel();
        QFile::remove(m_path);
        teardown();
        return report(m_errorText.isEmpty() ? QStringLiteral("no video frames were received") : m_errorText);
    }

    const MediaWriter::FinishOutcome outcome = m_writer->finish(layout);
    if (!outcome.completed && !m_endedEarly)
        m_errorText = outcome.error;
    if (m_writer->fileRestored() && m_errorText.isEmpty())
        m_errorText = QStringLiteral("The recording's file was removed while recording (with its folder, perhaps); "
                                     "it was put back with everything recorded.");
    // A fragmented file has a video stream even when no frame reached it.
    if (!VideoTrackProbe::hasVideoFrames(m_path)) {
        if (m_errorText.isEmpty())
            m_errorText = QStringLiteral("the finished file has no video track");
        m_encoded = 0;
    }
    const RecordingResult finished = report(m_errorText);
    teardown();
    return finished;
}

RecordingResult Mp4Recorder::report(const QString &error)
{
    RecordingSummary summary;
    if (m_sessionStarted) {
        summary.seconds = std::max(now() - m_t0, 0.001);
        summary.effectiveFps = static_cast<double>(m_encoded) / summary.seconds;
    }
    summary.encoded = m_encoded;
    summary.dropped = m_dropped;
    summary.width = m_width;
    summary.height = m_height;
    summary.fps = m_fps;
    summary.audioSeconds = static_cast<double>(m_audioWritten) / MediaWriter::kAudioRate;
    summary.error = error;
    std::fprintf(stdout, "%s\n", summary.line().toUtf8().constData());
    std::fflush(stdout);
    return RecordingResult{m_path, m_encoded, m_dropped, error};
}

void Mp4Recorder::observeInterruptions()
{
    // One registration at most: one left over from an uncollected result goes first.
    cleanupObserver();
    std::weak_ptr<Mp4Recorder> weak = weak_from_this();
    m_services.sleep->observe([weak] {
        if (const auto self = weak.lock())
            self->interruptAndSave(QStringLiteral("the computer went to sleep"));
    });
    m_observingSleep = true;
    // The sleep waits until the file is closed (released in teardown).
    m_services.sleep->hold();
    m_holdingSleep = true;
}

void Mp4Recorder::cleanupObserver()
{
    if (!m_observingSleep)
        return;
    m_services.sleep->stopObserving();
    m_observingSleep = false;
}

// Any thread: only posts to the queue.
void Mp4Recorder::interruptAndSave(const QString &reason)
{
    m_queue.post([this, reason] {
        if (!m_recording)
            return;
        // The computer waits for us: the file is closed as written, without its rewrite.
        endEarly(reason, MediaWriter::Layout::fragmented);
    });
}

void Mp4Recorder::stopOnWriterFailure()
{
    const QString reason = m_writer->outOfSpace() ? QStringLiteral("the disk is full") : m_writer->lastError();
    // No rewrite: on a full disk it could only fail, and the file as written plays.
    endEarly(reason.isEmpty() ? QStringLiteral("the file could not be written") : reason,
             MediaWriter::Layout::fragmented);
}

void Mp4Recorder::endEarly(const QString &reason, MediaWriter::Layout layout)
{
    m_errorText = QStringLiteral("Recording stopped early: ") + reason + QLatin1Char('.');
    m_endedEarly = true;
    m_finished = finish(std::nullopt, layout);
    // The app stops and saves on "interrupted"; the reason lets it say why at once.
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            m_channel.invokeMethod(QStringLiteral("interrupted"),
                                   channels::ChannelMap{{QStringLiteral("reason"), reason}});
        },
        Qt::QueuedConnection);
}

}  // namespace velmarine::host

#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "host/recorder/audio_capture.h"
#include "host/recorder/ffmpeg_media_writer.h"
#include "host/recorder/microphone_permission.h"
#include "platform/desktop/sleep_monitor.h"

namespace velmarine::testing {

// A microphone authorisation whose status and answer the test decides.
class FakeMicrophone final : public host::MicrophonePermission
{
public:
    Status status() override;
    void request(std::function<void(bool)> answer) override;

    void setStatus(Status status);
    int requests() const;
    // Answers the oldest waiting request; false when none waits.
    bool answer(bool granted);

private:
    mutable std::mutex m_mutex;
    Status m_status = Status::authorised;
    int m_requests = 0;
    std::vector<std::function<void(bool)>> m_pending;
};

// Sleep notifications on demand, with counts of the sleep holds.
class FakeSleepMonitor final : public desktop::SleepMonitor
{
public:
    void observe(std::function<void()> onSleep) override;
    void stopObserving() override;
    void hold() override;
    void release() override;

    // Calls the installed handler, as logind's signal would.
    void fireSleep();
    bool observing() const;
    int held() const;  // holds not yet released
    int holds() const;

private:
    mutable std::mutex m_mutex;
    std::function<void()> m_onSleep;
    int m_held = 0;
    int m_holds = 0;
};

// Capture that attaches the test as the sound source.
class FakeAudioCapture final : public host::AudioCapture
{
public:
    std::optional<QString> start(const QString &mode, std::shared_ptr<host::RingSource> mic,
                                 std::shared_ptr<host::RingSource> remote) override;
    void stop() override;

    void failWith(QString reason);
    QString lastMode() const;
    bool running() const;
    std::shared_ptr<host::RingSource> micRing() const;
    std::shared_ptr<host::RingSource> remoteRing() const;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_failure;
    QString m_mode;
    bool m_running = false;
    std::shared_ptr<host::RingSource> m_mic;
    std::shared_ptr<host::RingSource> m_remote;
};

// The real FFmpeg writer, watched: records the sound it is given, can refuse to
// open, and can hold finish() until the test lets it go.
struct WriterProbe
{
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<host::MediaWriterOpenFailure> openFailure;
    std::vector<std::int16_t> audio;
    std::vector<std::int64_t> audioPts;
    // Where each picture handed to the encoder was read from.
    std::vector<const std::uint8_t *> pictureData;
    // The audio input says it cannot take more sound.
    bool audioNotReady = false;
    // The next picture is refused, with this error (empty: none); with
    // `stopsWriting` the file takes nothing more afterwards (a full disk).
    std::optional<QString> refuseNext;
    bool stopsWriting = false;
    // With `stopsWriting`: the file stopped because its disk is full.
    bool outOfSpace = false;
    // The writer stops writing with this error by itself, between two calls,
    // as when a picture it took fails on its encoder's thread.
    std::optional<QString> failedOnItsOwn;
    bool holdFinish = false;
    bool finishing = false;
    int finishes = 0;

    void releaseFinish();
    bool waitUntilFinishing();
};

class ProbedWriter final : public host::MediaWriter
{
public:
    explicit ProbedWriter(std::shared_ptr<WriterProbe> probe)
        : m_probe(std::move(probe))
    {
    }

    std::optional<host::MediaWriterOpenFailure> open(const host::MediaWriterConfig &config) override;
    bool hasAudioInput() const override { return m_real.hasAudioInput(); }
    bool isWriting() const override;
    void startSession() override { m_real.startSession(); }
    bool isVideoReady() const override { return m_real.isVideoReady(); }
    Append appendVideo(const host::RgbaPicture &picture, std::int64_t pts) override;
    bool isAudioReady() const override;
    bool appendAudio(std::span<const std::int16_t> samples, std::int64_t pts) override;
    QString lastError() const override;
    bool outOfSpace() const override;
    bool fileRestored() const override { return m_real.fileRestored(); }
    FinishOutcome finish(Layout layout) override;
    void cancel() override { m_real.cancel(); }

private:
    std::shared_ptr<WriterProbe> m_probe;
    host::FfmpegMediaWriter m_real;
    bool m_failed = false;
    QString m_failure;
};

}  // namespace velmarine::testing

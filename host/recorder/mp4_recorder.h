#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "host/recorder/recorder_services.h"
#include "host/recorder/recording_result.h"
#include "host/recorder/ring_source.h"
#include "platform/channels/method_channel.h"
#include "platform/util/serial_queue.h"

namespace velmarine::host {

// The host's recording service on "velmarine/mp4". One per process, owned by
// the main window; its channel handler holds it weakly. Argument checks and
// immediate answers happen on the main thread; every step that reads or changes
// the recording state runs on `queue`.
class Mp4Recorder : public QObject, public std::enable_shared_from_this<Mp4Recorder>
{
    Q_OBJECT
public:
    static constexpr char kChannelName[] = "velmarine/mp4";
    static constexpr char kQueueLabel[] = "app.orbelline.velmarine.mp4";
    static constexpr auto kStopGrace = std::chrono::milliseconds(150);
    static constexpr auto kMixInterval = std::chrono::milliseconds(20);
    static constexpr double kMixDelaySeconds = 0.25;
    static constexpr std::int64_t kMixMinSamples = 480;
    static constexpr std::int64_t kMixMaxSamples = 48000;

    static std::shared_ptr<Mp4Recorder> create(channels::BinaryMessenger *messenger,
                                               RecorderServices services = RecorderServices::host());
    ~Mp4Recorder() override;

    util::SerialQueue &queue() { return m_queue; }
    RingSource &mic() { return *m_mic; }
    RingSource &remote() { return *m_remote; }

private:
    struct StartRequest
    {
        QString path;
        std::int64_t width = 0;  // even
        std::int64_t height = 0;
        std::int64_t fps = 15;
        QString audio;
    };
    using Result = std::shared_ptr<channels::MethodResult>;

    Mp4Recorder(channels::BinaryMessenger *messenger, RecorderServices services);
    void installHandler();
    void handle(const channels::MethodCall &call, const Result &result);

    // Main thread.
    void startCall(const channels::ChannelValue &arguments, const Result &result);
    void frameCall(const channels::MethodCall &call, const Result &result);
    void muteCall(const channels::ChannelValue &arguments, const Result &result);
    void interruptAndSave(const QString &reason);

    // Queue.
    void startOnQueue(const StartRequest &request, const Result &result);
    void beginIfIdle(const StartRequest &request, const Result &result);
    void begin(const StartRequest &request, const Result &result);
    void fail(const Result &result, const QString &code, const QString &message);
    void teardown();
    void stopTask(const Result &result);
    RecordingResult finish(std::optional<double> endTime, MediaWriter::Layout layout);
    RecordingResult report(const QString &error);
    void observeInterruptions();
    void cleanupObserver();
    // Closes the running recording before any "stop", keeps its result for the
    // next "stop" and tells the app with "interrupted" {"reason": reason}.
    void endEarly(const QString &reason, MediaWriter::Layout layout);
    // The writer can take nothing more (a full disk, a failing file): the
    // recording ends at once with what was written.
    void stopOnWriterFailure();
    bool appendFrame(const channels::SharedBytes &pixels, std::int64_t w, std::int64_t h);
    void startMixer();
    void mixAudio(double upTo, std::int64_t atLeast);
    void stopAudio();
    double now() const { return m_services.clock->nowSeconds(); }

    channels::MethodChannel m_channel;
    RecorderServices m_services;
    std::unique_ptr<MediaWriter> m_writer;  // the file with its video and audio inputs
    QString m_path;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::int64_t m_fps = 15;
    bool m_recording = false;
    bool m_sessionStarted = false;
    double m_t0 = 0.0;
    std::optional<std::int64_t> m_lastPts;  // 90 kHz
    std::int64_t m_encoded = 0;
    std::int64_t m_dropped = 0;
    QString m_errorText;
    // The recording was closed by the host itself; its reason stays the error.
    bool m_endedEarly = false;
    std::optional<RecordingResult> m_finished;  // an interrupted recording's result
    std::shared_ptr<RingSource> m_mic;
    std::shared_ptr<RingSource> m_remote;
    bool m_audioRunning = false;
    std::optional<util::SerialQueue::TaskId> m_mixTimer;
    std::int64_t m_audioWritten = 0;
    bool m_observingSleep = false;
    bool m_holdingSleep = false;
    // Last: destroyed first, so no task runs once the fields above are gone.
    util::SerialQueue m_queue;
};

}  // namespace velmarine::host

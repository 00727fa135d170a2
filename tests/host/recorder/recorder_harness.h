#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "host/recorder/mp4_recorder.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"
#include "platform/util/monotonic_clock.h"
#include "tests/host/recorder/recorder_fakes.h"

namespace velmarine::testing {

// A recorder on the host end of a linked messenger pair, driven from the app
// end exactly as the app library drives it, on a fake clock.
class RecorderHarness
{
public:
    // The recorder's sound comes from `capture` when given, else from `audio`.
    explicit RecorderHarness(std::shared_ptr<host::AudioCapture> capture = nullptr);
    ~RecorderHarness();

    // Sends a call (with bytes attached beside it, if given) and waits for its answer.
    channels::MethodResponse call(const QString &method, channels::ChannelValue arguments = {},
                                  channels::SharedBytes attachment = {});
    // Sends a call; the answer lands in `out` later.
    void send(const QString &method, channels::ChannelValue arguments, std::optional<channels::MethodResponse> *out,
              channels::SharedBytes attachment = {});
    bool await(std::optional<channels::MethodResponse> *out);
    // Lets queued deliveries reach the recorder and its queue run them.
    void settle();

    // "start" with audio "none" unless given.
    channels::MethodResponse start(int width, int height, int fps = 24, const QString &audio = QStringLiteral("none"));
    // One frame at the current clock, then the clock moves one frame on.
    bool frame(int w, int h, std::optional<QByteArray> data = std::nullopt);
    // The same with the pixels attached beside the call, as the app sends them.
    bool sharedFrame(int w, int h, const channels::SharedBytes &pixels);
    // "stop" with its grace run on the fake clock.
    channels::MethodResponse stop();
    void advance(std::chrono::nanoseconds by) { clock->advance(by); }

    static QByteArray solidFrame(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    QTemporaryDir dir;
    QString path;
    int fps = 24;
    std::shared_ptr<util::FakeClock> clock = std::make_shared<util::FakeClock>();
    std::shared_ptr<FakeMicrophone> microphone = std::make_shared<FakeMicrophone>();
    std::shared_ptr<FakeSleepMonitor> sleep = std::make_shared<FakeSleepMonitor>();
    std::shared_ptr<FakeAudioCapture> audio = std::make_shared<FakeAudioCapture>();
    std::shared_ptr<WriterProbe> writer = std::make_shared<WriterProbe>();
    channels::BinaryMessenger hostEnd;
    channels::BinaryMessenger appEnd;
    std::shared_ptr<host::Mp4Recorder> recorder;
    std::unique_ptr<channels::MethodChannel> app;
    int interrupted = 0;
    channels::ChannelValue lastInterruption;  // the arguments of the last "interrupted"
};

}  // namespace velmarine::testing

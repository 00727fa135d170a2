/*
 * Runs a recorder against fake services and talks to it as the app would, over a pair of linked
 * messengers. Each request is sent with a place for its answer, and events are then processed
 * until that answer lands. Time is a fake clock that moves only when told to: a frame moves it on
 * by one frame length, and a stop moves it past the recorder's grace period.
 */
#include "tests/host/recorder/recorder_harness.h"

#include <QCoreApplication>

#include "tests/support/blocking_wait.h"

namespace velmarine::testing {

using channels::ChannelMap;
using channels::ChannelValue;
using channels::MethodResponse;

RecorderHarness::RecorderHarness(std::shared_ptr<host::AudioCapture> capture)
{
    path = dir.filePath(QStringLiteral("velmarine_1.mp4"));
    channels::BinaryMessenger::link(&hostEnd, &appEnd);
    host::RecorderServices services;
    services.clock = clock;
    // Each writer the recorder makes gets the same probe, so recorded sound and the count of
    // finishes add up over several recordings in one harness.
    services.makeWriter = [probe = writer] { return std::make_unique<ProbedWriter>(probe); };
    services.microphone = microphone;
    services.sleep = sleep;
    services.audio = capture ? std::move(capture) : audio;
    recorder = host::Mp4Recorder::create(&hostEnd, std::move(services));
    app = std::make_unique<channels::MethodChannel>(&appEnd, QString::fromLatin1(host::Mp4Recorder::kChannelName));
    app->setMethodCallHandler([this](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
        if (call.method == QLatin1String("interrupted")) {
            ++interrupted;
            lastInterruption = call.arguments;
        }
        result->success();
    });
}

RecorderHarness::~RecorderHarness()
{
    // Any finish() the probe still holds is let go first, so that tearing down the recorder does
    // not have to sit out its ten-second limit.
    writer->releaseFinish();
    recorder.reset();
}

void RecorderHarness::send(const QString &method, ChannelValue arguments, std::optional<MethodResponse> *out,
                           channels::SharedBytes attachment)
{
    // The answer is written through `out` when it arrives, so the optional must still be alive
    // then.
    app->invokeMethod(
        method, std::move(arguments), [out](MethodResponse r) { *out = std::move(r); }, std::move(attachment));
}

bool RecorderHarness::await(std::optional<MethodResponse> *out)
{
    return processEventsUntil([out] { return out->has_value(); });
}

MethodResponse RecorderHarness::call(const QString &method, ChannelValue arguments, channels::SharedBytes attachment)
{
    std::optional<MethodResponse> answer;
    send(method, std::move(arguments), &answer, std::move(attachment));
    if (!await(&answer))
        throw std::runtime_error("no answer to " + method.toStdString());
    return *answer;
}

void RecorderHarness::settle()
{
    // The order matters: events first carry calls to the recorder's queue, then the queue is
    // drained, and the last pass delivers what that work posted back to this thread.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    recorder->queue().waitIdle();
    QCoreApplication::processEvents();
}

MethodResponse RecorderHarness::start(int width, int height, int rate, const QString &audioMode)
{
    fps = rate;
    return call(QStringLiteral("start"),
                ChannelMap{{"path", path},
                           {"width", std::int64_t{width}},
                           {"height", std::int64_t{height}},
                           {"fps", std::int64_t{rate}},
                           {"audio", audioMode}});
}

bool RecorderHarness::frame(int w, int h, std::optional<QByteArray> data)
{
    const QByteArray bytes = data ? *data : solidFrame(w, h, 40, 120, 200);
    const MethodResponse r = call(QStringLiteral("frame"),
                                  ChannelMap{{"data", bytes}, {"w", std::int64_t{w}}, {"h", std::int64_t{h}}});
    // Moved after the answer, so the frame is taken at the old time, and moved for refused frames
    // too. The division drops the remainder: at 24 fps a step is 41,666,666 ns.
    clock->advance(std::chrono::nanoseconds(1'000'000'000LL / fps));
    const bool *appended = r.value.get<bool>();
    return appended && *appended;
}

bool RecorderHarness::sharedFrame(int w, int h, const channels::SharedBytes &pixels)
{
    const MethodResponse r = call(QStringLiteral("frame"), ChannelMap{{"w", std::int64_t{w}}, {"h", std::int64_t{h}}},
                                  pixels);
    clock->advance(std::chrono::nanoseconds(1'000'000'000LL / fps));
    const bool *appended = r.value.get<bool>();
    return appended && *appended;
}

MethodResponse RecorderHarness::stop()
{
    // call() would wait for the answer while the fake clock stood still. So the stop is sent,
    // settled so that the recorder has it, and only then is the grace period run off.
    std::optional<MethodResponse> answer;
    send(QStringLiteral("stop"), {}, &answer);
    settle();
    clock->advance(host::Mp4Recorder::kStopGrace);
    if (!await(&answer))
        throw std::runtime_error("no answer to stop");
    return *answer;
}

QByteArray RecorderHarness::solidFrame(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    QByteArray bytes(static_cast<qsizetype>(w) * h * 4, Qt::Uninitialized);
    auto *p = reinterpret_cast<std::uint8_t *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = 255;
    }
    return bytes;
}

}  // namespace velmarine::testing

// A/V offset of a recorded clap. A stand-in microphone (an appsrc fed in real
// time with 10 ms buffers, each pushed once its sound is complete, as a device
// delivers them) clicks at the moment the stage sent to the recorder turns from
// black to white. The finished file is decoded: the click's onset minus the
// first white frame's time is the offset. Target: within 40 ms. Prints figures.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "host/recorder/audio/gst_audio_capture.h"
#include "host/recorder/mp4_recorder.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"
#include "tests/host/recorder/media_file_reader.h"

using namespace velmarine;
using channels::ChannelMap;
using channels::MethodResponse;
using Clock = std::chrono::steady_clock;

namespace {

// A timer on the main thread sends the recorder 180 frames over a linked pair of messengers and
// hands ClickSource the current time just before the first white frame of each clap. ClickSource's
// own thread compares those times with the time of every sample it makes, on the same steady
// clock, and writes the bursts. The reply to "stop" ends the event loop; only then is the file
// decoded, and white frames and clicks are paired by their order.
constexpr int kRate = 48000;
constexpr int kBuffer = 480;  // 10 ms
constexpr int kFps = 24;
constexpr int kClaps = 5;
constexpr int kFramesPerClap = 36;  // 1.5 s: black, then white from the middle on

// The stand-in microphone: silence with a 5 ms 2 kHz burst wherever a clap was set.
class ClickSource
{
public:
    ~ClickSource()
    {
        // The flag must fall before the join, or the pusher would loop on; the join must come
        // before the unref, because the pusher still uses m_appsrc.
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_appsrc)
            gst_object_unref(m_appsrc);
    }

    // The returned function captures this, so the ClickSource must outlive whoever calls it. It
    // may run once per object: assigning a new thread over one that is still joinable ends the
    // program.
    host::GstMicrophone::SourceFactory factory()
    {
        return [this]() -> GstElement * {
            GstElement *src = gst_element_factory_make("appsrc", nullptr);
            GstCaps *caps = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1");
            // With do-timestamp, appsrc stamps each buffer with the pipeline's running time at the
            // moment it is pushed, which is why the pusher has to keep real time.
            g_object_set(src, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, nullptr);
            gst_caps_unref(caps);
            // An extra reference for the pusher and the destructor; the floating one stays with
            // src for the pipeline to take.
            m_appsrc = GST_ELEMENT(gst_object_ref(src));
            // Set before the thread starts, or run could find it false and leave at once.
            m_running = true;
            m_thread = std::thread([this] { run(); });
            return src;
        };
    }
    // Main thread; the pusher sees a clap once it is counted.
    void clap(Clock::time_point at)
    {
        const std::size_t n = m_clapsSeen.load();
        if (n == m_claps.size())
            return;
        // The slot is filled before the count rises, so the pusher never reads a time that is
        // still being written. Claps beyond kClaps are dropped above.
        m_claps[n] = at;
        m_clapsSeen = n + 1;
    }

private:
    void run()
    {
        const Clock::time_point start = Clock::now();
        for (std::int64_t k = 0; m_running; ++k) {
            // Deadlines are counted from start rather than from the last wake-up, so delays do not
            // add up: buffer 0 is due at 10 ms, buffer 1 at 20 ms.
            std::this_thread::sleep_until(start + std::chrono::microseconds((k + 1) * 10000));
            GstBuffer *buffer = gst_buffer_new_allocate(nullptr, kBuffer * sizeof(float), nullptr);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_WRITE);
            auto *samples = reinterpret_cast<float *>(map.data);
            for (int i = 0; i < kBuffer; ++i) {
                // Time of this sample on the clap's clock: for k = 2 and i = 240 it is 1200
                // samples, or 25 ms after start. That buffer is filled at 30 ms, when a clap made
                // at 25 ms is already noted.
                const Clock::time_point t = start
                    + std::chrono::nanoseconds((k * kBuffer + i) * 1'000'000'000LL / kRate);
                samples[i] = 0.0f;
                for (std::size_t c = 0; c < m_clapsSeen.load(); ++c) {
                    const double since = std::chrono::duration<double>(t - m_claps[c]).count();
                    if (since >= 0 && since < 0.005)
                        samples[i] = 0.8f * static_cast<float>(std::sin(2 * M_PI * 2000 * since));
                }
            }
            gst_buffer_unmap(buffer, &map);
            // The push takes ownership of the buffer, so it is not released here and must not be
            // touched afterwards.
            gst_app_src_push_buffer(GST_APP_SRC(m_appsrc), buffer);
        }
    }

    std::array<Clock::time_point, kClaps> m_claps{};
    std::atomic<std::size_t> m_clapsSeen{0};
    GstElement *m_appsrc = nullptr;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clap.mp4"));

    // Declared before the services and the recorder, so it is destroyed after them and the
    // factory's captured pointer stays good.
    ClickSource source;
    channels::BinaryMessenger hostEnd;
    channels::BinaryMessenger appEnd;
    channels::BinaryMessenger::link(&hostEnd, &appEnd);
    host::RecorderServices services = host::RecorderServices::host();
    // Must be replaced before the services are moved into the recorder.
    services.audio = std::make_shared<host::GstAudioCapture>(
        std::vector<host::GstMicrophone::SourceFactory>{source.factory()});
    const auto recorder = host::Mp4Recorder::create(&hostEnd, std::move(services));
    channels::MethodChannel channel(&appEnd, QString::fromLatin1(host::Mp4Recorder::kChannelName));

    constexpr int kW = 320;
    constexpr int kH = 240;
    const QByteArray black(kW * kH * 4, '\0');
    const QByteArray white(kW * kH * 4, '\xff');
    int sent = 0;
    bool done = false;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (sent == kClaps * kFramesPerClap) {
            // Stopped first, so no frame is sent behind the "stop" call.
            timer.stop();
            channel.invokeMethod(QStringLiteral("stop"), {}, [&](MethodResponse) {
                done = true;
                app.quit();
            });
            return;
        }
        const int inClap = sent % kFramesPerClap;
        const bool isWhite = inClap >= kFramesPerClap / 2;
        // Frame 18 of each 36 is the first white one; the clap is timed here, right before that
        // frame is sent.
        if (inClap == kFramesPerClap / 2)
            source.clap(Clock::now());
        ++sent;
        channel.invokeMethod(QStringLiteral("frame"),
                             ChannelMap{{"data", isWhite ? white : black}, {"w", kW}, {"h", kH}},
                             [](MethodResponse) {});
    });
    channel.invokeMethod(QStringLiteral("start"),
                         ChannelMap{{"path", path}, {"width", kW}, {"height", kH}, {"fps", kFps}, {"audio", "mic"}},
                         [&](MethodResponse r) {
                             if (!r.isSuccess()) {
                                 std::printf("start failed: %s\n", qPrintable(r.message));
                                 app.quit();
                                 return;
                             }
                             // Frames start only after the recorder accepted "start". Integer
                             // division gives a 41 ms interval, slightly faster than 24 fps.
                             timer.start(1000 / kFps);
                         });
    app.exec();
    if (!done)
        return 1;

    const testing::DecodedVideo video = testing::decodeVideo(path);
    const testing::DecodedAudio audio = testing::decodeAudio(path);
    std::vector<double> whiteStarts;
    // Only a rise across 128 counts, so the 18 white frames of one clap give a single entry.
    for (std::size_t i = 1; i < video.centreLuma.size(); ++i)
        if (video.centreLuma[i] > 128 && video.centreLuma[i - 1] <= 128)
            whiteStarts.push_back(video.frameSeconds[i]);
    std::vector<double> clicks;
    for (std::size_t i = 0; i < audio.pcm.size(); ++i) {
        if (std::abs(audio.pcm[i]) > 0.2f) {
            clicks.push_back(audio.startSeconds + static_cast<double>(i) / kRate);
            // Skips 24000 samples, half a second, which is well short of the 1.5 s to the next
            // clap.
            i += kRate / 2;  // past this clap's burst and its coding smear
        }
    }
    std::printf("A/V offset of a clap (audio onset - first white frame), %d claps at %d fps, 10 ms capture buffers\n",
                kClaps, kFps);
    if (whiteStarts.size() != clicks.size()) {
        std::printf("  found %zu white frames and %zu clicks: cannot pair them\n", whiteStarts.size(), clicks.size());
        return 1;
    }
    double worst = 0;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        // Positive when the sound comes late: a picture at 0.750 s and a click at 0.762 s give
        // +12.0 ms.
        const double offset = (clicks[i] - whiteStarts[i]) * 1000.0;
        worst = std::max(worst, std::abs(offset));
        std::printf("  clap %zu: video %.3f s, audio %.3f s, offset %+.1f ms\n", i + 1, whiteStarts[i], clicks[i],
                    offset);
    }
    std::printf("  worst |offset| %.1f ms (target 40 ms): %s\n", worst, worst <= 40.0 ? "met" : "NOT met");
    return 0;
}

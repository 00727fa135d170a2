// A recording of the stage at quality 3 (1280 px, 24 fps) with one to four
// panels, each showing a synthetic camera of its own (the first also has the
// synthetic microphone), streamed by the recording control into the host's real
// recorder, as in the program:
//   build/bin/recording_bench [--panels 1-4] [--seconds S] [--busy-cores N] [--call]
// (4 panels, 60 s, no busy cores). With --call the second panel is a guest in a
// real call (an engine in a child process, 640x480 each way) and the
// recording takes the call's sound, as the host of a two-person call records;
// run it inside the private network namespace: scripts/netns-run build/bin/recording_bench --call.
// --busy-cores N keeps N other cores busy with spinning child processes.
// Prints the frames of the nominal rate, sent, taken and encoded, the frame rate
// the file delivers and its longest gap, capture errors, the recorder's drops,
// the CPU of the whole process and of its threads (the UI thread's time per
// frame, and per capture of the stage), and the A/V offset at the start of the
// file. The process sleeps in its event loop between frames, so the CPU figures
// are the recording's own.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include "app/session/media/renderer_view.h"
#include "app/session/recording/recording_control.h"
#include "bench/session/busy_cores.h"
#include "bench/session/thread_cpu.h"
#include "bench/session/timed_stage_frames.h"
#include "host/recorder/recorder_services.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_renderer.h"
#include "tests/app/session/recording/recording_stage_rig.h"
#include "tests/app/session/recording/recording_test_support.h"
#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_fakes.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/child_call_peer.h"

using namespace velmarine;
using namespace std::chrono_literals;

namespace {

constexpr double kNominalFps = 24.0;
// A longer gap between two frames of the file shows as a stutter.
constexpr double kVisibleGapSeconds = 0.100;

double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

// The recorder's own counts, from the stop line of the recording log.
QString g_stopLine;
QtMessageHandler g_previousHandler = nullptr;
void keepStopLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("VLREC native stop returned")))
        g_stopLine = message;
    if (message.startsWith(QStringLiteral("VLREC grab")) || message.startsWith(QStringLiteral("VLREC frames sent")))
        return;  // sampled progress lines would bury the figures
    g_previousHandler(type, context, message);
}
long long stopCount(const char *key)
{
    const auto match = QRegularExpression(QStringLiteral("%1: (\\d+)").arg(QLatin1String(key))).match(g_stopLine);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// One panel's picture: a camera of its own with the renderer the stage paints
// from, as each remote peer's picture has in a call, or the guest's picture in
// a real call.
struct PanelCamera
{
    std::shared_ptr<rtc::MediaStream> stream;  // none for the guest
    std::shared_ptr<rtc::VideoRenderer> renderer;
    std::unique_ptr<session::RendererView> view;
};

channels::ChannelMap cameraOnly(int width, int height)
{
    return channels::ChannelMap{{"video", channels::ChannelMap{{"width", width}, {"height", height}}}};
}

// The first panel is the own camera with the microphone; the others have a camera only.
PanelCamera openCamera(int panel)
{
    PanelCamera camera;
    camera.stream = panel == 0
        ? rtc::testing::openSyntheticStream(440.0, 640, 480)
        : testing::blockingWait(rtc::RtcEngine::shared().mediaDevices().getUserMedia(cameraOnly(640, 480)));
    camera.renderer = std::make_shared<rtc::VideoRenderer>();
    testing::blockingWait(camera.renderer->initialize());
    camera.renderer->setSrcObject(camera.stream);
    camera.view = std::make_unique<session::RendererView>(camera.renderer, panel == 0);
    return camera;
}

// The guest's picture as the call's remote view shows it; the call owns the renderer.
PanelCamera guestPicture(testing::ChildCallPeer &guest)
{
    PanelCamera camera;
    camera.renderer = std::shared_ptr<rtc::VideoRenderer>(std::shared_ptr<void>(), &guest.peer().remoteView());
    camera.view = std::make_unique<session::RendererView>(camera.renderer, false);
    return camera;
}

// What the file delivers: its mean frame rate and where its pictures stall.
struct Delivery
{
    double fps = 0;
    double longestGap = 0;
    double longestGapAt = 0;
    int visibleGaps = 0;
};

Delivery delivery(const std::vector<double> &frameSeconds)
{
    Delivery d;
    if (frameSeconds.size() < 2)
        return d;
    d.fps = double(frameSeconds.size() - 1) / (frameSeconds.back() - frameSeconds.front());
    for (std::size_t i = 1; i < frameSeconds.size(); ++i) {
        const double gap = frameSeconds[i] - frameSeconds[i - 1];
        if (gap > d.longestGap) {
            d.longestGap = gap;
            d.longestGapAt = frameSeconds[i - 1];
        }
        if (gap > kVisibleGapSeconds)
            ++d.visibleGaps;
    }
    return d;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMARINE_FAKE_MEDIA", "1");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption panelsOption("panels", "panels on the stage, each with its own camera (1-4)", "n", "4");
    const QCommandLineOption secondsOption("seconds", "length of the recording", "s", "60");
    const QCommandLineOption busyOption("busy-cores", "other cores kept busy meanwhile", "n", "0");
    const QCommandLineOption callOption("call", "the second panel is a guest in a real call (needs 2+ panels)");
    parser.addOptions({panelsOption, secondsOption, busyOption, callOption});
    parser.addPositionalArgument("seconds", "length of the recording (as --seconds)", "[SECONDS]");
    parser.addHelpOption();
    parser.process(app);
    const int panels = parser.value(panelsOption).toInt();
    const bool call = parser.isSet(callOption);
    if (panels < 1 || panels > 4 || (call && panels < 2)) {
        std::fprintf(stderr, "--panels takes 1 to 4, and at least 2 with --call\n");
        return 2;
    }
    const int busy = std::clamp(parser.value(busyOption).toInt(), 0, 64);
    const QString secondsText = parser.positionalArguments().isEmpty() ? parser.value(secondsOption)
                                                                       : parser.positionalArguments().front();
    const int seconds = std::max(2, secondsText.toInt());
    g_previousHandler = qInstallMessageHandler(keepStopLine);

    std::vector<PanelCamera> cameras;
    cameras.push_back(openCamera(0));
    std::unique_ptr<testing::ChildCallPeer> guest;
    if (call) {
        guest = std::make_unique<testing::ChildCallPeer>(
            cameras[0].stream,
            // 30 fps: asked for 24, the child's synthetic picture never reached this side.
            testing::ChildCallPeer::Options{.toneHz = 880, .width = 640, .height = 480, .fps = 30, .launcher = {}});
        if (!guest->waitUntilReady() || !guest->connect()) {
            std::fprintf(stderr, "the call did not connect: %s\n", qPrintable(guest->error()));
            return 1;
        }
        cameras.push_back(guestPicture(*guest));
    }
    while (int(cameras.size()) < panels)
        cameras.push_back(openCamera(int(cameras.size())));

    testing::RecordingFolders folders;
    auto recordingHost = std::make_shared<testing::FakeRecordingHost>(
        folders.dir.filePath(QStringLiteral("prefs.json")));
    recordingHost->studioModel.settings().setRecordingQuality(3);
    recordingHost->connectedLink = call;
    host::RecorderServices services = host::RecorderServices::host();
    services.microphone = std::make_shared<testing::FakeMicrophone>();
    services.sleep = std::make_shared<testing::FakeSleepMonitor>();
    testing::RecordingStageRig rig(
        recordingHost->studioModel,
        [&cameras](int slot) -> core::VideoViewSource * {
            return slot >= 0 && slot < int(cameras.size()) ? cameras[slot].view.get() : nullptr;
        },
        panels, std::move(services));
    if (!testing::processEventsUntil(
            [&] {
                return std::all_of(cameras.begin(), cameras.end(),
                                   [](const PanelCamera &c) { return c.renderer->framesReceived() > 10; });
            },
            15s)) {
        for (std::size_t i = 0; i < cameras.size(); ++i)
            std::fprintf(stderr, "panel %zu: %llu frames\n", i + 1,
                         static_cast<unsigned long long>(cameras[i].renderer->framesReceived()));
        std::fprintf(stderr, "a panel shows no picture\n");
        return 1;
    }

    bench::TimedStageFrames stage(rig.frames);
    session::RecordingControl control(
        recordingHost->studioModel, recordingHost, &rig.appEnd,
        testing::testServices(folders, util::MonotonicClock::system(), std::make_shared<testing::KeptShare>()));
    control.setStageFrames(&stage);
    const bench::BusyCores busyCores(busy);
    testing::blockingWait(control.toggleRecording());
    if (!control.recording()) {
        std::fprintf(stderr, "the recording did not start\n");
        return 1;
    }
    stage.reset();
    const double cpuBefore = cpuSeconds();
    const bench::ThreadCpu threadsBefore = bench::ThreadCpu::now();
    QElapsedTimer wall;
    wall.start();
    testing::runEventLoopFor(std::chrono::seconds(seconds));
    const double recordedSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const bench::ThreadCpu threadsAfter = bench::ThreadCpu::now();
    const double load = loadAverage();
    const std::int64_t ticks = control.grabCount();
    const session::FrameCounters counters = control.counters();
    testing::blockingWait(control.toggleRecording(), 60s);

    const QStringList files = QDir(folders.movies()).entryList({QStringLiteral("velmarine_*.mp4")}, QDir::Files);
    if (files.size() != 1) {
        std::fprintf(stderr, "no saved file\n");
        return 1;
    }
    const QString file = folders.movies() + QLatin1Char('/') + files.front();
    const testing::FileReport report = testing::readMediaFile(file);
    const testing::DecodedAudio audio = testing::decodeAudio(file);
    const testing::DecodedVideo video = testing::decodeVideo(file);
    const double videoStart = double(report.video.firstPts) * report.video.timeBase.num / report.video.timeBase.den;
    const Delivery delivered = delivery(video.frameSeconds);

    const double nominal = recordedSeconds * kNominalFps;
    const double uiSeconds = threadsAfter.mainThreadSince(threadsBefore);
    std::printf("recording of a %d-panel stage at quality 3 (%s), %s, %d other busy core(s); load average %.1f\n",
                panels, qPrintable(control.qualityLabel()),
                call ? "the own camera and a guest in a real call, the call's sound"
                     : "a synthetic camera per panel and a microphone",
                busyCores.count(), load);
    std::printf("recorded                 %8.2f s, frame %dx%d\n", recordedSeconds, control.frameSize().width(),
                control.frameSize().height());
    std::printf("nominal frames (24 fps)  %8.0f\n", nominal);
    std::printf("capture ticks            %8lld\n", static_cast<long long>(ticks));
    std::printf("frames taken by the host %8lld\n", static_cast<long long>(counters.framesSent));
    std::printf("frames encoded           %8lld  (%.1f %% of nominal; file: %lld packets, %d decoded, %d errors)\n",
                stopCount("encoded"), 100.0 * double(stopCount("encoded")) / nominal,
                static_cast<long long>(report.video.packets), video.frames, video.errors);
    std::printf("delivered frame rate     %8.2f fps\n", delivered.fps);
    std::printf("longest gap              %8.0f ms (at %.2f s); %d gap(s) over %.0f ms\n", delivered.longestGap * 1000,
                delivered.longestGapAt, delivered.visibleGaps, kVisibleGapSeconds * 1000);
    std::printf("recorder drops           %8lld\n", stopCount("dropped"));
    std::printf("capture errors           %8lld\n", static_cast<long long>(counters.captureErrors));
    std::printf("CPU of the process       %8.2f cores (%.1f s over %.1f s)\n", cpu / recordedSeconds, cpu,
                recordedSeconds);
    std::printf("UI thread                %8.2f cores, %.1f ms per frame sent; capture of the stage %.1f ms "
                "(longest %.1f ms, %lld captures)\n",
                uiSeconds / recordedSeconds,
                1000.0 * uiSeconds / double(std::max<std::int64_t>(1, counters.framesSent)), stage.meanMs(),
                stage.longestMs(), static_cast<long long>(stage.captures()));
    std::printf("threads by name (cores):");
    int shown = 0;
    for (const bench::ThreadCpu::Use &use : threadsAfter.since(threadsBefore)) {
        if (shown++ == 8 || use.seconds <= 0)
            break;
        std::printf(" %s%s %.2f;", qPrintable(use.name),
                    use.threads > 1 ? qPrintable(QStringLiteral(" x%1").arg(use.threads)) : "",
                    use.seconds / recordedSeconds);
    }
    std::printf("\n");
    std::printf("video %.3f s, audio %.3f s (%lld samples)\n", report.video.seconds(),
                double(audio.samples) / std::max(1, audio.sampleRate), static_cast<long long>(audio.samples));
    std::printf("A/V offset at the start  %+8.3f s (first video %.3f s, first audio %.3f s)\n",
                videoStart - audio.startSeconds, videoStart, audio.startSeconds);

    for (PanelCamera &camera : cameras) {
        if (!camera.stream)
            continue;  // the guest's picture goes with the call
        camera.renderer->setSrcObject(nullptr);
        testing::blockingWait(camera.renderer->dispose());
    }
    if (guest)
        guest->hangUp();
    for (PanelCamera &camera : cameras) {
        if (camera.stream)
            testing::blockingWait(camera.stream->dispose());
    }
    return 0;
}

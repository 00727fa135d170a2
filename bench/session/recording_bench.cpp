// A recording of the stage at quality 3 (1280 px, 24 fps) with one to four
// panels, each showing a synthetic camera of its own (the first also has the
// synthetic microphone), streamed by the recording control into the host's real
// recorder, as in the program:
//   build/bin/recording_bench [--panels 1-4] [--seconds S]   (4 panels, 60 s)
// Prints the frames of the nominal rate, sent, taken and encoded, capture
// errors, the recorder's drops, the CPU of the whole process and the A/V
// offset at the start of the file. The process sleeps in its event loop
// between frames, so the CPU figure is the recording's own.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include "app/session/media/renderer_view.h"
#include "app/session/recording/recording_control.h"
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

using namespace velmarine;
using namespace std::chrono_literals;

namespace {

double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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

// One panel's camera: a capture pipeline of its own and the renderer the stage
// paints from, as each remote peer's picture has in a call.
struct PanelCamera
{
    std::shared_ptr<rtc::MediaStream> stream;
    std::shared_ptr<rtc::VideoRenderer> renderer = std::make_shared<rtc::VideoRenderer>();
    std::unique_ptr<session::RendererView> view;
};

channels::ChannelMap cameraOnly(int width, int height)
{
    return channels::ChannelMap{{"video", channels::ChannelMap{{"width", width}, {"height", height}}}};
}

// The first panel is the own camera with the microphone; the others have a camera only.
std::vector<PanelCamera> openCameras(int panels)
{
    std::vector<PanelCamera> cameras(panels);
    for (int i = 0; i < panels; ++i) {
        PanelCamera &camera = cameras[i];
        camera.stream = i == 0
            ? rtc::testing::openSyntheticStream(440.0, 640, 480)
            : testing::blockingWait(rtc::RtcEngine::shared().mediaDevices().getUserMedia(cameraOnly(640, 480)));
        testing::blockingWait(camera.renderer->initialize());
        camera.renderer->setSrcObject(camera.stream);
        camera.view = std::make_unique<session::RendererView>(camera.renderer, i == 0);
    }
    return cameras;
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
    parser.addOptions({panelsOption, secondsOption});
    parser.addPositionalArgument("seconds", "length of the recording (as --seconds)", "[SECONDS]");
    parser.addHelpOption();
    parser.process(app);
    const int panels = parser.value(panelsOption).toInt();
    if (panels < 1 || panels > 4) {
        std::fprintf(stderr, "--panels takes 1 to 4\n");
        return 2;
    }
    const QString secondsText = parser.positionalArguments().isEmpty() ? parser.value(secondsOption)
                                                                       : parser.positionalArguments().front();
    const int seconds = std::max(2, secondsText.toInt());
    g_previousHandler = qInstallMessageHandler(keepStopLine);

    std::vector<PanelCamera> cameras = openCameras(panels);

    testing::RecordingFolders folders;
    auto recordingHost = std::make_shared<testing::FakeRecordingHost>(
        folders.dir.filePath(QStringLiteral("prefs.json")));
    recordingHost->studioModel.settings().setRecordingQuality(3);
    host::RecorderServices services = host::RecorderServices::host();
    services.microphone = std::make_shared<testing::FakeMicrophone>();
    services.sleep = std::make_shared<testing::FakeSleepMonitor>();
    testing::RecordingStageRig rig(
        recordingHost->studioModel,
        [&cameras](int slot) -> core::VideoViewSource * {
            return slot >= 0 && slot < int(cameras.size()) ? cameras[slot].view.get() : nullptr;
        },
        panels, std::move(services));
    testing::processEventsUntil(
        [&] {
            return std::all_of(cameras.begin(), cameras.end(),
                               [](const PanelCamera &c) { return c.renderer->framesReceived() > 10; });
        },
        10s);

    session::RecordingControl control(
        recordingHost->studioModel, recordingHost, &rig.appEnd,
        testing::testServices(folders, util::MonotonicClock::system(), std::make_shared<testing::KeptShare>()));
    control.setStageFrames(rig.frames);
    testing::blockingWait(control.toggleRecording());
    if (!control.recording()) {
        std::fprintf(stderr, "the recording did not start\n");
        return 1;
    }
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    testing::runEventLoopFor(std::chrono::seconds(seconds));
    const double recordedSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const std::int64_t ticks = control.grabCount();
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

    const session::FrameCounters counters = control.counters();
    const double nominal = recordedSeconds * 24.0;
    std::printf("recording of a %d-panel stage at quality 3 (%s), a synthetic camera per panel and a microphone\n",
                panels, qPrintable(control.qualityLabel()));
    std::printf("recorded                 %8.2f s, frame %dx%d\n", recordedSeconds, control.frameSize().width(),
                control.frameSize().height());
    std::printf("nominal frames (24 fps)  %8.0f\n", nominal);
    std::printf("capture ticks            %8lld\n", static_cast<long long>(ticks));
    std::printf("frames taken by the host %8lld\n", static_cast<long long>(counters.framesSent));
    std::printf("frames encoded           %8lld  (%.1f %% of nominal; file: %lld packets, %d decoded, %d errors)\n",
                stopCount("encoded"), 100.0 * double(stopCount("encoded")) / nominal,
                static_cast<long long>(report.video.packets), video.frames, video.errors);
    std::printf("recorder drops           %8lld\n", stopCount("dropped"));
    std::printf("capture errors           %8lld\n", static_cast<long long>(counters.captureErrors));
    std::printf("CPU of the process       %8.2f cores (%.1f s over %.1f s)\n", cpu / recordedSeconds, cpu,
                recordedSeconds);
    std::printf("video %.3f s, audio %.3f s (%lld samples)\n", report.video.seconds(),
                double(audio.samples) / std::max(1, audio.sampleRate), static_cast<long long>(audio.samples));
    std::printf("A/V offset at the start  %+8.3f s (first video %.3f s, first audio %.3f s)\n",
                videoStart - audio.startSeconds, videoStart, audio.startSeconds);

    for (PanelCamera &camera : cameras) {
        camera.renderer->setSrcObject(nullptr);
        testing::blockingWait(camera.renderer->dispose());
        testing::blockingWait(camera.stream->dispose());
    }
    return 0;
}

// A recording of the four-panel stage at quality 3 (1280 px, 24 fps), the
// synthetic camera in every panel and the synthetic microphone, streamed by the
// recording control into the host's real recorder, as in the program:
//   build/bin/recording_bench [SECONDS]      (default 60)
// Prints the frames of the nominal rate, sent, taken and encoded, capture
// errors, the recorder's drops, the CPU of the whole process and the A/V
// offset at the start of the file.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>
#include <sys/resource.h>

#include "app/session/media/renderer_view.h"
#include "app/session/recording/recording_control.h"
#include "host/recorder/recorder_services.h"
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

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMARINE_FAKE_MEDIA", "1");
    QApplication app(argc, argv);
    g_previousHandler = qInstallMessageHandler(keepStopLine);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 60;

    auto stream = rtc::testing::openSyntheticStream(440.0, 640, 480);
    auto renderer = std::make_shared<rtc::VideoRenderer>();
    testing::blockingWait(renderer->initialize());
    renderer->setSrcObject(stream);
    session::RendererView view(renderer, true);

    testing::RecordingFolders folders;
    auto recordingHost = std::make_shared<testing::FakeRecordingHost>(
        folders.dir.filePath(QStringLiteral("prefs.json")));
    recordingHost->studioModel.setRecordingQuality(3);
    host::RecorderServices services = host::RecorderServices::host();
    services.microphone = std::make_shared<testing::FakeMicrophone>();
    services.sleep = std::make_shared<testing::FakeSleepMonitor>();
    testing::RecordingStageRig rig(
        recordingHost->studioModel, [&view](int) -> core::VideoViewSource * { return &view; }, 4, std::move(services));
    testing::processEventsUntil([&] { return renderer->framesReceived() > 10; }, 10s);

    session::RecordingControl control(
        recordingHost, *rig.appChannel,
        testing::testServices(folders, util::MonotonicClock::system(), {}, std::make_shared<testing::KeptShare>()));
    testing::blockingWait(control.toggleRecording(rig.stageKey, nullptr));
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
    testing::blockingWait(control.toggleRecording(rig.stageKey, nullptr), 60s);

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
    std::printf("recording of a 4-panel stage at quality 3 (%s), synthetic camera and microphone\n",
                qPrintable(control.qualityLabel()));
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

    renderer->setSrcObject(nullptr);
    testing::blockingWait(renderer->dispose());
    return 0;
}

// Two or more engines in separate processes on the namespace's veth pair:
// CPU per connection (one video and one audio each way) at 640x360 and
// 1280x720, the time from the offer to the first decoded remote frame, and the
// four-person mesh (one engine with three connections). Each figure is split
// by thread name on both sides, so the synthetic sources' share (the test
// picture and the tone; a real camera costs little here) shows apart from
// encoding, decoding and the plumbing between them.
// Run: scripts/netns-run build/bin/rtc_call_bench [--seconds 10] [--case NAME]
//   NAME: 360p, 720p, mesh-480p or mesh-720p (default: all four)
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "bench/session/thread_cpu.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/peer_connection.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_renderer.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/child_call_peer.h"

using namespace velmarine;
using namespace std::chrono_literals;

namespace {

// User + system CPU time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which ends at the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
}

channels::ChannelMap camera(int width, int height, int fps)
{
    return channels::ChannelMap{
        {"audio", true}, {"video", channels::ChannelMap{{"width", width}, {"height", height}, {"frameRate", fps}}}};
}

struct Figures
{
    double firstFrameSeconds = -1;  // of the first connection
    double ownCores = 0;            // this process
    double remoteCores = 0;         // mean of the child processes
    double firstRemoteCores = 0;
    bool fullPicture = false;  // both ends reached the full picture before the window
    double fullPictureSeconds =
        0;  // after the offer    // By thread name, in cores: this process, and the first child.
    std::vector<bench::ThreadCpu::Use> ownThreads;
    std::vector<bench::ThreadCpu::Use> remoteThreads;
};

// The thread kinds that use at least 0.005 core, the largest first, then the
// rest together, and what threads that ended in the window had used (the
// process's total less its live threads'); then the total without the
// synthetic camera's and microphone's own threads, per connection: what the
// call costs beside a camera and a microphone that cost little.
void printThreads(const char *side, double total, int connections, const std::vector<bench::ThreadCpu::Use> &uses)
{
    std::printf("  %s by thread (cores):", side);
    double live = 0;
    double rest = 0;
    double sources = 0;
    for (const bench::ThreadCpu::Use &use : uses) {
        live += use.seconds;
        if (use.name.startsWith(QLatin1String("videotestsrc")) || use.name.startsWith(QLatin1String("audiotestsrc")))
            sources += use.seconds;
        if (use.seconds < 0.005) {
            rest += use.seconds;
            continue;
        }
        std::printf(" %s%s %.3f;", qPrintable(use.name),
                    use.threads > 1 ? qPrintable(QStringLiteral(" x%1").arg(use.threads)) : "", use.seconds);
    }
    std::printf(" others %.3f; ended threads %.3f\n", rest, std::max(0.0, total - live));
    std::printf("  %s without the synthetic sources (%.3f): %.3f core per connection\n", side, sources,
                (total - sources) / double(std::max(1, connections)));
}

// This process offers `connections` calls, one per child, all sending the same camera.
Figures measure(int connections, int width, int height, int fps, int seconds)
{
    Figures figures;
    auto stream = testing::blockingWait(
        rtc::RtcEngine::shared().mediaDevices().getUserMedia(camera(width, height, fps)));
    std::vector<std::unique_ptr<testing::ChildCallPeer>> remotes;
    for (int i = 0; i < connections; ++i)
        remotes.push_back(std::make_unique<testing::ChildCallPeer>(
            stream, testing::ChildCallPeer::Options{.width = width, .height = height, .fps = fps}));
    // The children have opened their devices, and the engines had a moment to
    // load their plugins, as in a studio where the camera is on before anyone joins.
    for (auto &remote : remotes) {
        if (!remote->waitUntilReady())
            throw std::runtime_error("a peer process did not open its devices");
    }
    testing::runEventLoopFor(1s);

    QElapsedTimer sinceOffer;
    sinceOffer.start();
    for (auto &remote : remotes)
        testing::blockingWait(remote->offer());
    tools::LinePeer &first = remotes.front()->peer();
    if (testing::processEventsUntil([&] { return first.remoteView().framesReceived() > 0; }, 15s))
        figures.firstFrameSeconds = sinceOffer.elapsed() / 1000.0;

    // Steady state only: the rate controller starts each sender on a smaller
    // picture and climbs to the full one within seconds (each step reopens the
    // encoder; it also sends the full one for a moment before its first look
    // at the path). The window opens once both ends of the first connection
    // have sent the full picture for three seconds on end.
    const auto fullPicture = [&] {
        const auto sending = first.connection() ? first.connection()->videoSendState() : std::nullopt;
        return sending && sending->width == width && sending->height == height
            && first.remoteView().videoSize() == QSize(width, height);
    };
    QElapsedTimer held;
    figures.fullPicture = testing::processEventsUntil(
        [&] {
            if (!fullPicture())
                held.invalidate();
            else if (!held.isValid())
                held.start();
            return held.isValid() && held.elapsed() >= 3000;
        },
        40s);
    figures.fullPictureSeconds = sinceOffer.elapsed() / 1000.0;
    const double ownStart = cpuSeconds(QCoreApplication::applicationPid());
    const bench::ThreadCpu ownThreadsStart = bench::ThreadCpu::now();
    const bench::ThreadCpu remoteThreadsStart = bench::ThreadCpu::of(long(remotes.front()->processId()));
    std::vector<double> remoteStart;
    for (auto &remote : remotes)
        remoteStart.push_back(cpuSeconds(remote->processId()));
    QElapsedTimer window;
    window.start();
    testing::runEventLoopFor(std::chrono::seconds(seconds));
    const double wall = window.elapsed() / 1000.0;
    figures.ownThreads = bench::ThreadCpu::now().since(ownThreadsStart);
    figures.remoteThreads = bench::ThreadCpu::of(long(remotes.front()->processId())).since(remoteThreadsStart);
    for (auto *uses : {&figures.ownThreads, &figures.remoteThreads}) {
        for (bench::ThreadCpu::Use &use : *uses)
            use.seconds /= wall;
    }
    figures.ownCores = (cpuSeconds(QCoreApplication::applicationPid()) - ownStart) / wall;
    for (std::size_t i = 0; i < remotes.size(); ++i) {
        const double cores = (cpuSeconds(remotes[i]->processId()) - remoteStart[i]) / wall;
        if (i == 0)
            figures.firstRemoteCores = cores;
        figures.remoteCores += cores;
    }
    figures.remoteCores /= double(remotes.size());

    for (auto &remote : remotes)
        remote->hangUp();
    testing::blockingWait(stream->dispose());
    return figures;
}

void measureAll(int seconds, const QString &only)
{
    rtc::EngineSettings settings;
    settings.syntheticDevices = true;
    settings.hardwareDevices = false;
    settings.audioOutput = false;
    rtc::RtcEngine::shared().setSettings(settings);

    struct Case
    {
        const char *name;
        int connections, width, height, fps;
    };
    const Case cases[] = {{"360p", 1, 640, 360, 30},
                          {"720p", 1, 1280, 720, 30},
                          {"mesh-480p", 3, 640, 480, 24},
                          {"mesh-720p", 3, 1280, 720, 30}};
    bool known = only.isEmpty();
    for (const Case &c : cases)
        known |= only == QLatin1String(c.name);
    if (!known)
        throw std::runtime_error("unknown case: " + only.toStdString());

    std::printf("rtc_call_bench: synthetic camera + tone, H.264 (x264 ultrafast) + Opus, %d s windows\n", seconds);
    for (const Case &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        const Figures f = measure(c.connections, c.width, c.height, c.fps, seconds);
        if (c.connections == 1)
            std::printf("one connection %dx%d@%d: first remote frame %.2f s after the offer; CPU per connection "
                        "(1 video + 1 audio each way): offerer %.2f core, answerer %.2f core\n",
                        c.width, c.height, c.fps, f.firstFrameSeconds, f.ownCores, f.remoteCores);
        else
            std::printf("mesh of four %dx%d@%d: the engine with three connections uses %.2f core "
                        "(each other peer, one connection: %.2f core)\n",
                        c.width, c.height, c.fps, f.ownCores, f.remoteCores);
        std::printf("  window from %.1f s after the offer%s\n", f.fullPictureSeconds,
                    f.fullPicture ? ", both ends sending the full picture" : ": the full picture was not reached");
        printThreads(c.connections == 1 ? "offerer" : "engine with three", f.ownCores, c.connections, f.ownThreads);
        printThreads(c.connections == 1 ? "answerer" : "one other peer", f.firstRemoteCores, 1, f.remoteThreads);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption seconds("seconds", "length of each CPU window", "s", "10");
    QCommandLineOption only("case", "run this case only: 360p, 720p, mesh-480p or mesh-720p", "name");
    parser.addOptions({seconds, only});
    parser.process(app);
    try {
        measureAll(parser.value(seconds).toInt(), parser.value(only));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "rtc_call_bench failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

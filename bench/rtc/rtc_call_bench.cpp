// Two or more engines in separate processes on the namespace's veth pair:
// CPU per connection (one video and one audio each way) at 640x360 and
// 1280x720, the time from the offer to the first decoded remote frame, and the
// four-person mesh (one engine with three connections).
// Run: scripts/netns-run build/bin/rtc_call_bench [--seconds 10]
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <QCoroTask>
#include <QCoroTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tools/rtc_peer/line_peer.h"

using namespace velmarine;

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

QCoro::Task<> sleepMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// One child process answering one connection of this process.
struct Remote
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    std::unique_ptr<tools::LinePeer> peer;
    bool ready = false;
};

std::unique_ptr<Remote> startRemote(const std::shared_ptr<rtc::MediaStream> &stream, int width, int height, int fps)
{
    auto remote = std::make_unique<Remote>();
    remote->process->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velmarine-rtc-peer"));
    remote->process->setArguments(
        {"--width", QString::number(width), "--height", QString::number(height), "--fps", QString::number(fps)});
    remote->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    remote->peer = std::make_unique<tools::LinePeer>(remote->process.get(), stream);
    QProcess *process = remote->process.get();
    tools::LinePeer *peer = remote->peer.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, peer,
                     [process, peer] { peer->receive(process->readAllStandardOutput()); });
    Remote *raw = remote.get();
    QObject::connect(peer, &tools::LinePeer::readyReceived, peer, [raw] { raw->ready = true; });
    remote->process->start();
    remote->process->waitForStarted();
    return remote;
}

QCoro::Task<> hangUp(std::vector<std::unique_ptr<Remote>> &remotes)
{
    for (auto &remote : remotes) {
        remote->peer->send(QJsonObject{{"type", "bye"}});
        remote->process->waitForFinished(10000);
        if (auto connection = remote->peer->connection())
            co_await connection->close();
        co_await remote->peer->remoteView().dispose();
    }
}

struct Figures
{
    double firstFrameSeconds = -1;  // of the first connection
    double ownCores = 0;            // this process
    double remoteCores = 0;         // mean of the child processes
};

// This process offers `connections` calls, one per child, all sending the same camera.
QCoro::Task<Figures> measure(int connections, int width, int height, int fps, int seconds)
{
    Figures figures;
    auto stream = co_await rtc::RtcEngine::shared().mediaDevices().getUserMedia(camera(width, height, fps));
    std::vector<std::unique_ptr<Remote>> remotes;
    for (int i = 0; i < connections; ++i)
        remotes.push_back(startRemote(stream, width, height, fps));
    // The children have opened their devices, and the engines had a moment to
    // load their plugins, as in a studio where the camera is on before anyone joins.
    QElapsedTimer starting;
    starting.start();
    for (auto &remote : remotes) {
        while (!remote->ready && starting.elapsed() < 15000)
            co_await sleepMs(10);
        if (!remote->ready)
            throw std::runtime_error("a peer process did not open its devices");
    }
    co_await sleepMs(1000);

    QElapsedTimer sinceOffer;
    sinceOffer.start();
    for (auto &remote : remotes)
        co_await remote->peer->offer();
    while (remotes.front()->peer->remoteView().framesReceived() == 0 && sinceOffer.elapsed() < 15000)
        co_await sleepMs(5);
    figures.firstFrameSeconds = remotes.front()->peer->remoteView().framesReceived() ? sinceOffer.elapsed() / 1000.0
                                                                                     : -1;

    // Steady state only: from 3 s after the offer.
    co_await sleepMs(std::max<int>(0, 3000 - int(sinceOffer.elapsed())));
    const double ownStart = cpuSeconds(QCoreApplication::applicationPid());
    std::vector<double> remoteStart;
    for (auto &remote : remotes)
        remoteStart.push_back(cpuSeconds(remote->process->processId()));
    QElapsedTimer window;
    window.start();
    co_await sleepMs(seconds * 1000);
    const double wall = window.elapsed() / 1000.0;
    figures.ownCores = (cpuSeconds(QCoreApplication::applicationPid()) - ownStart) / wall;
    for (std::size_t i = 0; i < remotes.size(); ++i)
        figures.remoteCores += (cpuSeconds(remotes[i]->process->processId()) - remoteStart[i]) / wall;
    figures.remoteCores /= double(remotes.size());

    co_await hangUp(remotes);
    co_await stream->dispose();
    co_return figures;
}

QCoro::Task<> measureAll(int seconds)
{
    rtc::EngineSettings settings;
    settings.syntheticDevices = true;
    settings.hardwareDevices = false;
    settings.audioOutput = false;
    rtc::RtcEngine::shared().setSettings(settings);

    std::printf("rtc_call_bench: synthetic camera + tone, H.264 (x264 ultrafast) + Opus, %d s windows\n", seconds);
    struct Size
    {
        int width, height, fps;
    };
    for (const Size size : {Size{640, 360, 30}, Size{1280, 720, 30}}) {
        const Figures f = co_await measure(1, size.width, size.height, size.fps, seconds);
        std::printf("one connection %dx%d@%d: first remote frame %.2f s after the offer; CPU per connection "
                    "(1 video + 1 audio each way): offerer %.2f core, answerer %.2f core\n",
                    size.width, size.height, size.fps, f.firstFrameSeconds, f.ownCores, f.remoteCores);
        std::fflush(stdout);
    }
    for (const Size size : {Size{640, 480, 24}, Size{1280, 720, 30}}) {
        const Figures f = co_await measure(3, size.width, size.height, size.fps, seconds);
        std::printf("mesh of four %dx%d@%d: the engine with three connections uses %.2f core "
                    "(each other peer, one connection: %.2f core)\n",
                    size.width, size.height, size.fps, f.ownCores, f.remoteCores);
        std::fflush(stdout);
    }
}

QCoro::Task<> run(int seconds)
{
    try {
        co_await measureAll(seconds);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "rtc_call_bench failed: %s\n", e.what());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption seconds("seconds", "length of each CPU window", "s", "10");
    parser.addOption(seconds);
    parser.process(app);
    QTimer::singleShot(
        0, [&] { QCoro::connect(run(parser.value(seconds).toInt()), &app, [] { QCoreApplication::quit(); }); });
    return app.exec();
}

// Quick start/quit cycles: every cycle starts a process that starts the WebRTC
// engine at once and quits after a random moment within --max-life ms, and
// counts how the process ended. By default the process is this bench itself
// (start the engine as the app does at start-up, optionally open the synthetic
// camera, quit as the host does); with --program it is the real program,
// closed by SIGTERM as a desktop session closes it, a random moment after it
// is ready to catch the signal.
// Run: build/bin/engine_cycle_bench [--cycles 200] [--max-life 1500] [--camera]
//      build/bin/engine_cycle_bench --program build/bin/velmarine
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/util/detached_task.h"
#include "tests/platform/rtc/rtc_test_support.h"

using namespace velmarine;

namespace {

constexpr int kHangMs = 30000;

QCoro::Task<> listDevices()
{
    co_await rtc::RtcEngine::shared().mediaDevices().enumerateDevices();
}

// The stream stays open in holder until the process quits.
QCoro::Task<> openCamera(std::shared_ptr<std::shared_ptr<rtc::MediaStream>> holder)
{
    *holder = co_await rtc::RtcEngine::shared().mediaDevices().getUserMedia(rtc::testing::cameraAndMicrophone());
}

// One process: the engine starts at once and lists the devices, as at the
// app's start-up, the camera perhaps opens, and the program quits after lifeMs
// in the host's order: the engine ends before Qt's objects go.
int runChild(int lifeMs, bool camera)
{
    rtc::RtcEngine::shared();
    auto stream = std::make_shared<std::shared_ptr<rtc::MediaStream>>();
    util::startDetached(listDevices(), QStringLiteral("Listing the devices"));
    if (camera)
        util::startDetached(openCamera(stream), QStringLiteral("Opening the camera"));
    QTimer::singleShot(lifeMs, qApp, &QCoreApplication::quit);
    const int code = QApplication::exec();
    rtc::RtcEngine::shutdownShared();
    return code;
}

// True once the process has a handler for SIGTERM; false when it ended or
// took more than ten seconds.
bool catchesSigterm(QProcess &process)
{
    QElapsedTimer waited;
    waited.start();
    const QString status = QStringLiteral("/proc/%1/status").arg(process.processId());
    while (process.state() == QProcess::Running && waited.elapsed() < 10000) {
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("SigCgt:")
                    && (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))))
                    return true;
            }
        }
        process.waitForFinished(5);
    }
    return false;
}

enum class Ending { Clean, Failed, Crashed, Hung };

struct Outcome
{
    Ending ending = Ending::Clean;
    QString detail;
};

Outcome runCycle(const QString &program, const QStringList &arguments, int lifeMs, bool ownChild)
{
    QProcess process;
    QTemporaryDir config;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMARINE_FAKE_MEDIA"), QStringLiteral("1"));
    // The program keeps its preferences in the config folder: not the user's here.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {Ending::Failed, QStringLiteral("did not start")};
    if (!ownChild) {
        // The life counts from the moment the program catches SIGTERM (the
        // first line of its main): on a busy machine loading it alone can
        // take a second, and a signal before that just ends it.
        if (!catchesSigterm(process))
            return {Ending::Failed, QStringLiteral("never caught SIGTERM")};
        process.waitForFinished(lifeMs);
        if (process.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    }
    if (!process.waitForFinished(kHangMs)) {
        process.kill();
        process.waitForFinished();
        return {Ending::Hung, QString::fromLocal8Bit(process.readAllStandardError().right(600))};
    }
    const QString tail = QString::fromLocal8Bit(process.readAllStandardError().right(600));
    // For a process a signal ended, the exit code is the signal's number.
    if (process.exitStatus() == QProcess::CrashExit)
        return {Ending::Crashed, QStringLiteral("signal %1\n").arg(process.exitCode()) + tail};
    if (process.exitCode() != 0)
        return {Ending::Failed, QStringLiteral("exit code %1\n").arg(process.exitCode()) + tail};
    return {Ending::Clean, {}};
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"cycles", "Start/quit cycles to run.", "count", "200"});
    parser.addOption({"max-life", "Longest time a process lives before it quits.", "ms", "1500"});
    parser.addOption({"camera", "Open the synthetic camera at once in every process."});
    parser.addOption({"program", "Cycle this program (closed by SIGTERM) instead of the bench's own.", "path"});
    parser.addOption({"child", "Run one process for the given time.", "ms"});
    parser.process(app);
    if (parser.isSet("child"))
        return runChild(parser.value("child").toInt(), parser.isSet("camera"));

    const int cycles = std::max(1, parser.value("cycles").toInt());
    const int maxLife = std::max(1, parser.value("max-life").toInt());
    const bool ownChild = !parser.isSet("program");
    const QString program = ownChild ? QCoreApplication::applicationFilePath() : parser.value("program");
    int counts[4] = {};
    int reported = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < cycles; ++i) {
        const int life = QRandomGenerator::global()->bounded(maxLife + 1);
        QStringList arguments;
        if (ownChild) {
            arguments << QStringLiteral("--child") << QString::number(life);
            if (parser.isSet("camera"))
                arguments << QStringLiteral("--camera");
        }
        const Outcome outcome = runCycle(program, arguments, life, ownChild);
        ++counts[int(outcome.ending)];
        if (outcome.ending != Ending::Clean && reported++ < 5) {
            const char *what = outcome.ending == Ending::Crashed ? "crashed"
                : outcome.ending == Ending::Hung                 ? "hung"
                                                                 : "failed";
            std::printf("cycle %d (quit after %d ms) %s:\n%s\n", i + 1, life, what, qPrintable(outcome.detail));
        }
        if ((i + 1) % 20 == 0) {
            std::printf("%d cycles: %d clean, %d crashed, %d hung, %d failed\n", i + 1, counts[0], counts[2], counts[3],
                        counts[1]);
            std::fflush(stdout);
        }
    }
    std::printf("%s: %d cycles in %.0f s (quit within %d ms of start): %d clean, %d crashed, %d hung, %d failed\n",
                ownChild ? (parser.isSet("camera") ? "engine with camera" : "engine") : qPrintable(program), cycles,
                total.elapsed() / 1000.0, maxLife, counts[0], counts[2], counts[3], counts[1]);
    return counts[0] == cycles ? 0 : 1;
}

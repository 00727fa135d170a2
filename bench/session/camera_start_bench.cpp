// Time from the camera press to the first local frame on the own view: the
// local media as the studio session drives it, on the engine's synthetic
// camera with the device monitor on (as a manual run with
// VELMARINE_FAKE_MEDIA=1). Every run is a fresh process: "cold" is the first
// press of the process, "warm" a second press after a stop. The press comes
// --press-after milliseconds after the app's start-up began (the engine made,
// the session's media made).
// Run: build/bin/camera_start_bench [--runs 10] [--press-after 0]
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/session/media/local_media.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace std::chrono_literals;

namespace {

class BenchSession final : public session::LocalMedia::Session
{
public:
    int ownSlot() const override { return 0; }
    QCoro::Task<> leaveCall() override { co_return; }
};

// Milliseconds from the press to the first frame the own view shows, or -1.
qint64 pressToFirstFrame(session::LocalMedia &media)
{
    QElapsedTimer elapsed;
    elapsed.start();
    auto opening = media.open();
    const bool shown = testing::processEventsUntil(
        [&] { return media.view() && !media.view()->currentFrame().isNull(); }, 20s);
    const qint64 ms = shown ? elapsed.elapsed() : -1;
    testing::blockingWait(std::move(opening));
    return ms;
}

// One process: start-up, a cold press, a stop, a warm press. Prints "cold warm".
int runChild(int pressAfterMs)
{
    // What the app's start-up does: make the engine, then the session's media.
    rtc::RtcEngine::shared();
    QTemporaryDir dir;
    const QString preferences = dir.filePath(QStringLiteral("preferences.json"));
    core::StudioModel model(preferences);
    BenchSession session;
    session::LocalMedia media(model, session, preferences);
    testing::runEventLoopFor(std::chrono::milliseconds(pressAfterMs));

    const qint64 cold = pressToFirstFrame(media);
    testing::blockingWait(media.stop());
    testing::runEventLoopFor(200ms);
    const qint64 warm = pressToFirstFrame(media);
    testing::blockingWait(media.stop());
    std::printf("%lld %lld\n", static_cast<long long>(cold), static_cast<long long>(warm));
    rtc::RtcEngine::shutdownShared();
    return cold < 0 || warm < 0 ? 1 : 0;
}

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void report(const char *name, std::vector<qint64> values)
{
    if (values.empty()) {
        std::printf("%s: no run showed a frame\n", name);
        return;
    }
    std::printf("%s press to first frame, %zu runs: median %.0f ms, best %lld ms, worst %lld ms\n", name, values.size(),
                median(values), static_cast<long long>(*std::min_element(values.begin(), values.end())),
                static_cast<long long>(*std::max_element(values.begin(), values.end())));
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("VELMARINE_FAKE_MEDIA", "1");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Number of processes to time.", "count", "10"});
    parser.addOption({"press-after", "Milliseconds from start-up to the press.", "ms", "0"});
    parser.addOption({"child", "Run one process's presses and print them."});
    parser.process(app);
    const int pressAfter = std::max(0, parser.value("press-after").toInt());
    if (parser.isSet("child"))
        return runChild(pressAfter);

    const int runs = std::max(1, parser.value("runs").toInt());
    std::vector<qint64> cold;
    std::vector<qint64> warm;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QStringLiteral("--press-after"), QString::number(pressAfter)});
        qlonglong c = -1;
        qlonglong w = -1;
        if (child.waitForFinished(60000)) {
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() == 2) {
                c = fields[0].toLongLong();
                w = fields[1].toLongLong();
            }
        } else {
            child.kill();
            child.waitForFinished();
        }
        std::printf("run %2d: cold %lld ms, warm %lld ms\n", i + 1, c, w);
        std::fflush(stdout);
        if (c < 0 || w < 0) {
            ++failed;
            continue;
        }
        cold.push_back(c);
        warm.push_back(w);
    }
    std::printf("press %d ms after start-up\n", pressAfter);
    report("cold", cold);
    report("warm", warm);
    if (failed)
        std::printf("%d runs showed no frame\n", failed);
    return failed ? 1 : 0;
}

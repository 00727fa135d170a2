// Calls over a shaped link (velmarine-link-shaper), 960x540 at 30 fps both
// ways, and what the far end's pictures and voice look like here:
// - 1 Mbit/s, 100 ms each way, 20 ms jitter, 2 % loss, 30 s: delivered frames
//   per second, the longest freeze, the time without the voice;
// - 4 Mbit/s that drops to 0.5 Mbit/s for 20 s and lifts: time until our send
//   rate is under the new cap, until it is back at full size and rate after
//   it lifts, and the longest freeze meanwhile.
// Run: scripts/netns-run build/bin/rtc_network_bench [lossy] [cap] [--timeline]
// (--timeline: a line per second of what arrived here, what we send, and the
// shaper's own counts of each direction.)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/platform/rtc/shaped_call.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace std::chrono_literals;
using rtc::testing::ShapedCall;
using velmarine::testing::runEventLoopFor;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kLookMs = 10;
constexpr double kHeard = 0.03;

bool g_timeline = false;

QStringList shaperOptions(QStringList shape)
{
    if (g_timeline)
        shape << QStringLiteral("--report-ms") << QStringLiteral("1000");
    return shape;
}

// Watches the far end's pictures and voice over a window.
struct Watch
{
    double seconds = 0;
    std::uint64_t frames = 0;
    double longestFreezeMs = 0;
    double silentMs = 0;
    // From the window's start to the first new frame, and the longest freeze
    // and time without voice after it: a call's start (the far end finishes
    // its handshake after this end does) apart from its steady state.
    double firstFrameMs = -1;
    double longestFreezeAfterFirstMs = 0;
    double silentAfterFirstMs = 0;

    void run(ShapedCall &call, int ms, const std::function<void(qint64)> &each = {})
    {
        QElapsedTimer clock;
        clock.start();
        const std::uint64_t first = call.framesDecoded();
        std::uint64_t last = first;
        qint64 lastChangeMs = 0;
        qint64 lastLookMs = 0;
        // Per second, for the timeline: frames, the longest freeze and the silence in it.
        std::uint64_t secondFrames = first;
        double secondFreezeMs = 0;
        double secondSilentMs = 0;
        qint64 secondStartMs = 0;
        while (clock.elapsed() < ms) {
            runEventLoopFor(std::chrono::milliseconds(kLookMs));
            const qint64 now = clock.elapsed();
            const std::uint64_t frames = call.framesDecoded();
            if (frames != last) {
                last = frames;
                lastChangeMs = now;
                if (firstFrameMs < 0)
                    firstFrameMs = double(now);
            }
            longestFreezeMs = std::max(longestFreezeMs, double(now - lastChangeMs));
            if (firstFrameMs >= 0)
                longestFreezeAfterFirstMs = std::max(longestFreezeAfterFirstMs, double(now - lastChangeMs));
            secondFreezeMs = std::max(secondFreezeMs, double(now - lastChangeMs));
            if (call.farToneLevel() < kHeard) {
                silentMs += double(now - lastLookMs);
                if (firstFrameMs >= 0)
                    silentAfterFirstMs += double(now - lastLookMs);
                secondSilentMs += double(now - lastLookMs);
            }
            lastLookMs = now;
            if (g_timeline && now - secondStartMs >= 1000) {
                const auto sending = call.sending();
                std::fprintf(stderr,
                             "timeline: %7.2f s here: %3llu frames, freeze %4.0f ms, voice missing %4.0f ms; "
                             "sending %4d kbit/s at %dx%d /%d, receive buffer %d ms, playout delay %d ms\n",
                             call.sinceStartMs() / 1000.0, (unsigned long long)(frames - secondFrames), secondFreezeMs,
                             secondSilentMs, sending.targetKbps, sending.width, sending.height, sending.frameDivisor,
                             sending.receiveLatencyMs, sending.playoutDelayMs);
                secondFrames = frames;
                secondFreezeMs = 0;
                secondSilentMs = 0;
                secondStartMs = now;
            }
            if (each)
                each(now);
        }
        seconds = clock.elapsed() / 1000.0;
        frames = last - first;
    }
};

void slowLossyLink()
{
    ShapedCall call(kWidth, kHeight,
                    shaperOptions({"--rate", "1000", "--delay", "100", "--jitter", "20", "--loss", "0.02"}));
    if (!call.connect()) {
        std::printf("1 Mbit/s, 100 ms, 2 %% loss: did not connect\n");
        return;
    }
    Watch watch;
    watch.run(call, 30000);
    std::printf("1 Mbit/s, 100 ms +-20 ms each way, 2 %% loss, 30 s from connecting: %.1f frames/s delivered, "
                "longest freeze %.0f ms, voice missing %.0f ms; sending %d kbit/s at %dx%d; first picture %.1f s "
                "after connecting, then longest freeze %.0f ms, voice missing %.0f ms\n",
                watch.frames / watch.seconds, watch.longestFreezeMs, watch.silentMs, call.sending().targetKbps,
                call.sending().width, call.sending().height, watch.firstFrameMs / 1000, watch.longestFreezeAfterFirstMs,
                watch.silentAfterFirstMs);
    std::fflush(stdout);
}

void capThatDropsAndLifts()
{
    ShapedCall call(kWidth, kHeight, shaperOptions({"--rate", "4000", "--delay", "20"}));
    if (!call.connect()) {
        std::printf("4 / 0.5 Mbit/s: did not connect\n");
        return;
    }
    Watch warmUp;
    warmUp.run(call, 10000);
    const int ceiling = call.sending().targetKbps;

    call.shape("rate 500");
    double settleMs = -1;
    Watch capped;
    capped.run(call, 20000, [&](qint64 now) {
        if (settleMs < 0 && call.sending().targetKbps < 500)
            settleMs = double(now);
    });

    call.shape("rate 4000");
    double fullMs = -1;
    Watch lifted;
    lifted.run(call, 20000, [&](qint64 now) {
        const auto s = call.sending();
        if (fullMs < 0 && s.targetKbps >= ceiling && s.width == kWidth && s.frameDivisor == 1)
            fullMs = double(now);
    });
    auto seconds = [](double ms) {
        return ms < 0 ? QByteArrayLiteral("not within 20 s") : QByteArray::number(ms / 1000, 'f', 1) + " s";
    };
    std::printf("4 Mbit/s (sending %d kbit/s) dropping to 0.5 Mbit/s for 20 s: under the cap after %s, "
                "%.1f frames/s delivered under it, longest freeze %.0f ms, voice missing %.0f ms; "
                "back to full size and rate %s after it lifted\n",
                ceiling, seconds(settleMs).constData(), capped.frames / capped.seconds, capped.longestFreezeMs,
                capped.silentMs, seconds(fullMs).constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    rtc::testing::useSyntheticDevices();
    QStringList only = app.arguments().mid(1);
    g_timeline = only.removeAll(QStringLiteral("--timeline")) > 0;
    QTimer::singleShot(0, [only] {
        std::printf("rtc_network_bench: %dx%d@30 H.264 + Opus each way over velmarine-link-shaper\n", kWidth, kHeight);
        if (only.isEmpty() || only.contains(QStringLiteral("lossy")))
            slowLossyLink();
        if (only.isEmpty() || only.contains(QStringLiteral("cap")))
            capThatDropsAndLifts();
        QCoreApplication::quit();
    });
    return app.exec();
}

// The same shaped-link calls as rtc_network_bench, between two headless
// Chromiums from the Debian package instead of two of our engines: the
// yardstick for our figures. One browser runs here, the other behind
// velmarine-link-shaper in its second namespace; both load our room page
// (tests/interop/room_peer.html, in its measuring mode) from the gateway on
// 127.0.0.1, which the shaper forwards into the second namespace beside the
// shaped link, and meet through the real edge service. 960x540 at 30 fps
// (Chromium's fake camera) and a tone each way. Figures, as the other bench:
// - 1 Mbit/s, 100 ms each way, 20 ms jitter, 2 % loss, 30 s: delivered frames
//   per second, the longest freeze, the time without the far tone;
// - 4 Mbit/s dropping to 0.5 Mbit/s for 20 s and lifting: time until the
//   browser's encoder target is under the cap, until it sends full size at
//   full rate and at least 90 % of its target from before the cap again.
// The page looks every 20 ms (the native bench every 10 ms) and reports four
// times a second.
// Run: scripts/netns-run build/bin/browser_pair_bench [lossy] [cap]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/app/session/relaxed_edge_args.h"
#include "tests/edge/edge_process.h"
#include "tests/interop/browser_gateway.h"
#include "tests/interop/chromium_process.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

using namespace velmarine;
using namespace std::chrono_literals;
using interop::BrowserGateway;
using interop::ChromiumProcess;
using velmarine::testing::processEventsUntil;
using velmarine::testing::runEventLoopFor;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kLookMs = 10;
// The lower id offers, as in the room protocol.
const QString kHereId = QStringLiteral("peer_~0000000");
const QString kThereId = QStringLiteral("peer_~zzzzzzz");

// Two browsers in one room across the shaped link.
class BrowserPair
{
public:
    BrowserPair(BrowserGateway &gateway, const QStringList &shape)
        : m_gateway(gateway)
        , m_room(velmarine::testing::newRoomCode())
    {
        QUrlQuery measuring;
        measuring.addQueryItem(QStringLiteral("width"), QString::number(kWidth));
        measuring.addQueryItem(QStringLiteral("height"), QString::number(kHeight));
        measuring.addQueryItem(QStringLiteral("measure"), QStringLiteral("1"));
        m_control = m_dir.filePath(QStringLiteral("control"));
        const QStringList shaper = QStringList{QStringLiteral(VELMARINE_LINK_SHAPER), "--control", m_control,
                                               "--forward-port", QString::number(gateway.port())}
            + shape + QStringList{"--"};
        m_there = std::make_unique<ChromiumProcess>(gateway.pageUrl(m_room, kThereId, 2, measuring), 2000, shaper);
        m_here = std::make_unique<ChromiumProcess>(gateway.pageUrl(m_room, kHereId, 1, measuring), 1750);
    }

    bool connect()
    {
        return processEventsUntil(
            [&] { return link().value(QStringLiteral("connection")).toString() == QLatin1String("connected"); }, 60s);
    }

    // What the browser here last reported of its link to the other one.
    QJsonObject measure() const { return link().value(QStringLiteral("measure")).toObject(); }

    void shape(const QByteArray &line) const
    {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_control.toUtf8().constData(), sizeof address.sun_path - 1);
        ::sendto(fd, line.constData(), std::size_t(line.size()), 0, reinterpret_cast<sockaddr *>(&address),
                 sizeof address);
        ::close(fd);
    }

private:
    QJsonObject link() const
    {
        return m_gateway.report(kHereId)[QStringLiteral("peers")].toObject()[kThereId].toObject();
    }

    BrowserGateway &m_gateway;
    QString m_room;
    QTemporaryDir m_dir;
    QString m_control;
    std::unique_ptr<ChromiumProcess> m_there;
    std::unique_ptr<ChromiumProcess> m_here;
};

// The far end's pictures and tone over a window, from the page's reports.
struct Watch
{
    double seconds = 0;
    double frames = 0;
    double longestFreezeMs = 0;
    double silentMs = 0;
    double playoutDelayMs = -1;
    // As the native bench: the far end's first picture after connecting, and
    // the longest freeze and voice missing after it.
    double firstFrameMs = -1;
    double longestFreezeAfterFirstMs = 0;
    double silentAfterFirstMs = 0;

    void run(BrowserPair &pair, int ms, const std::function<void(const QJsonObject &, qint64)> &each = {})
    {
        QElapsedTimer clock;
        clock.start();
        const QJsonObject first = pair.measure();
        QJsonObject last = first;
        QJsonObject previous = first;
        while (clock.elapsed() < ms) {
            runEventLoopFor(std::chrono::milliseconds(kLookMs));
            last = pair.measure();
            const double gap = last.value(QStringLiteral("longestGapMs")).toDouble();
            longestFreezeMs = std::max(longestFreezeMs, gap);
            // A report's gap is after the first picture when that came before the report's interval.
            if (firstFrameMs >= 0 && last != previous)
                longestFreezeAfterFirstMs = std::max(longestFreezeAfterFirstMs, gap);
            if (firstFrameMs < 0 && last.value(QStringLiteral("firstFrameMs")).toDouble() >= 0)
                firstFrameMs = last.value(QStringLiteral("firstFrameMs")).toDouble();
            previous = last;
            if (each)
                each(last, clock.elapsed());
        }
        seconds = clock.elapsed() / 1000.0;
        frames = last.value(QStringLiteral("framesDecoded")).toDouble()
            - first.value(QStringLiteral("framesDecoded")).toDouble();
        silentMs = last.value(QStringLiteral("silentMs")).toDouble()
            - first.value(QStringLiteral("silentMs")).toDouble();
        // The browser's video jitter buffer: how long frames waited in it on average.
        const double emitted = last.value(QStringLiteral("jitterBufferEmittedCount")).toDouble()
            - first.value(QStringLiteral("jitterBufferEmittedCount")).toDouble();
        if (emitted > 0)
            playoutDelayMs = 1000
                * (last.value(QStringLiteral("jitterBufferDelay")).toDouble()
                   - first.value(QStringLiteral("jitterBufferDelay")).toDouble())
                / emitted;
    }
};

QByteArray seconds(double ms)
{
    return ms < 0 ? QByteArrayLiteral("not within 20 s") : QByteArray::number(ms / 1000, 'f', 1) + " s";
}

double targetKbps(const QJsonObject &measure)
{
    return measure.value(QStringLiteral("targetBitrate")).toDouble() / 1000;
}

void slowLossyLink(BrowserGateway &gateway)
{
    BrowserPair pair(gateway, {"--rate", "1000", "--delay", "100", "--jitter", "20", "--loss", "0.02"});
    if (!pair.connect()) {
        std::printf("browsers, 1 Mbit/s, 100 ms, 2 %% loss: did not connect\n");
        return;
    }
    Watch watch;
    watch.run(pair, 30000);
    const QJsonObject end = pair.measure();
    std::printf("browsers, 1 Mbit/s, 100 ms +-20 ms each way, 2 %% loss, 30 s from connecting: %.1f frames/s "
                "delivered, longest freeze %.0f ms, voice missing %.0f ms; sending %.0f kbit/s at %dx%d; first "
                "picture %.1f s after connecting, then longest freeze %.0f ms, voice missing %.0f ms; frames waited "
                "%.0f ms on average in the jitter buffer\n",
                watch.frames / watch.seconds, watch.longestFreezeMs, watch.silentMs, targetKbps(end),
                end.value(QStringLiteral("frameWidth")).toInt(), end.value(QStringLiteral("frameHeight")).toInt(),
                watch.firstFrameMs / 1000, watch.longestFreezeAfterFirstMs, watch.silentAfterFirstMs,
                watch.playoutDelayMs);
    std::fflush(stdout);
}

void capThatDropsAndLifts(BrowserGateway &gateway)
{
    BrowserPair pair(gateway, {"--rate", "4000", "--delay", "20"});
    if (!pair.connect()) {
        std::printf("browsers, 4 / 0.5 Mbit/s: did not connect\n");
        return;
    }
    Watch warmUp;
    warmUp.run(pair, 10000);
    const double ceiling = targetKbps(pair.measure());

    pair.shape("rate 500");
    double settleMs = -1;
    Watch capped;
    capped.run(pair, 20000, [&](const QJsonObject &m, qint64 now) {
        if (settleMs < 0 && targetKbps(m) > 0 && targetKbps(m) < 500)
            settleMs = double(now);
    });

    pair.shape("rate 4000");
    double fullMs = -1;
    Watch lifted;
    lifted.run(pair, 20000, [&](const QJsonObject &m, qint64 now) {
        if (fullMs < 0 && targetKbps(m) >= 0.9 * ceiling && m.value(QStringLiteral("frameWidth")).toInt() == kWidth
            && m.value(QStringLiteral("framesPerSecond")).toDouble() >= 27)
            fullMs = double(now);
    });
    const QJsonObject end = pair.measure();
    std::printf("browsers, 4 Mbit/s (sending %.0f kbit/s) dropping to 0.5 Mbit/s for 20 s: under the cap after "
                "%s, %.1f frames/s delivered under it, longest freeze %.0f ms, voice missing %.0f ms; back to "
                "full size and rate %s after it lifted (then sending %.0f kbit/s at %dx%d, %.0f frames/s)\n",
                ceiling, seconds(settleMs).constData(), capped.frames / capped.seconds, capped.longestFreezeMs,
                capped.silentMs, seconds(fullMs).constData(), targetKbps(end),
                end.value(QStringLiteral("frameWidth")).toInt(), end.value(QStringLiteral("frameHeight")).toInt(),
                end.value(QStringLiteral("framesPerSecond")).toDouble());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (ChromiumProcess::executable().isEmpty()) {
        std::printf("browser_pair_bench: Chromium is not installed (scripts/install-deps installs it)\n");
        return 0;
    }
    const QStringList only = app.arguments().mid(1);
    edge::test::EdgeProcess edge(edge::test::EdgeProcess::Options{velmarine::testing::kRelaxedEdgeArgs, {}});
    if (!edge.started()) {
        std::printf("browser_pair_bench: the edge service did not start\n");
        return 1;
    }
    BrowserGateway gateway(QStringLiteral(VELMARINE_ROOM_PAGE),
                           QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge.port())));
    QTimer::singleShot(0, [&] {
        std::printf("browser_pair_bench: %dx%d@30 each way between two Chromiums over velmarine-link-shaper\n", kWidth,
                    kHeight);
        if (only.isEmpty() || only.contains(QStringLiteral("lossy")))
            slowLossyLink(gateway);
        if (only.isEmpty() || only.contains(QStringLiteral("cap")))
            capThatDropsAndLifts(gateway);
        QCoreApplication::quit();
    });
    return app.exec();
}

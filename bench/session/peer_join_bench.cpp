// Time from a guest's join (its room call's connect) to the first decoded
// remote video frame on both sides: a host call already in the room, a guest
// call joining it half a second plus a random part of a poll cycle later, real
// engines with synthetic devices, the real edge service on 127.0.0.1. Each run
// uses a fresh room; prints every run, the median and the worst.
// Run: scripts/netns-run build/bin/peer_join_bench [--runs 10]
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "platform/net/network_http_client.h"
#include "tests/app/session/call_test_setup.h"
#include "tests/app/session/engine_frames.h"
#include "tests/edge/edge_process.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

using namespace velmarine;
using namespace velmarine::session;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<RoomCall> makeCall(const QUrl &edgeUrl, const QString &room, int slot)
{
    RoomCall::Params params = testing::syntheticCallParams(room, slot);
    RoomCall::Services services;
    services.edge = std::make_shared<EdgeClient>(net::NetworkHttpClient::create(), edgeUrl);
    services.linkFactory = PeerLinkSet::factory();
    return RoomCall::create(std::move(params), std::move(services));
}

std::uint64_t framesFrom(RoomCall &call, const RoomCall &other)
{
    return testing::framesDecodedFrom(call, other.ownPeerId());
}

// Milliseconds from the guest's connect to frames decoded on both sides, or -1.
qint64 oneRun(const QUrl &edgeUrl)
{
    const QString room = testing::newRoomCode();
    const auto host = makeCall(edgeUrl, room, 0);
    testing::blockingWait(host->connect());
    // The guest joins at an arbitrary moment of the host's poll cycle, as it
    // would in use, not in step with it.
    const int phaseMs = QRandomGenerator::global()->bounded(int(RoomCall::kPollInterval.count()));
    testing::runEventLoopFor(std::chrono::milliseconds(500 + phaseMs));
    const auto guest = makeCall(edgeUrl, room, 1);

    QElapsedTimer elapsed;
    elapsed.start();
    testing::blockingWait(guest->connect());
    const bool both = testing::processEventsUntil(
        [&] { return framesFrom(*host, *guest) > 0 && framesFrom(*guest, *host) > 0; }, 30s);
    const qint64 ms = both ? elapsed.elapsed() : -1;

    testing::blockingWait(guest->stop());
    testing::blockingWait(host->stop());
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "Number of joins to time.", "count", "10"});
    parser.process(app);
    const int runs = std::max(1, parser.value("runs").toInt());

    edge::test::EdgeProcess edge({testing::kRelaxedEdgeArgs, {}});
    if (!edge.started()) {
        std::fprintf(stderr, "velmarine-edge did not start: %s\n", qPrintable(edge.standardError()));
        return 1;
    }
    const QUrl edgeUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge.port()));

    std::vector<qint64> times;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        const qint64 ms = oneRun(edgeUrl);
        std::printf("run %2d: %s\n", i + 1, ms < 0 ? "no frames within 30 s" : qPrintable(QString::number(ms) + " ms"));
        std::fflush(stdout);
        if (ms < 0)
            ++failed;
        else
            times.push_back(ms);
    }
    if (times.empty()) {
        std::printf("no run decoded frames on both sides\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    const double median = n % 2 ? double(times[n / 2]) : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    std::printf("join to first decoded remote frame on both sides, %zu runs: median %.0f ms, worst %lld ms%s\n", n,
                median, static_cast<long long>(times.back()),
                failed ? qPrintable(QStringLiteral(", %1 runs without frames").arg(failed)) : "");
    return failed ? 1 : 0;
}

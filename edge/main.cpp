// velmarine-edge: the signalling relay, ICE list, announcements, bug-report
// intake and invite page of Velmarine.

#include "edge/access_log.h"
#include "edge/announcement_feed.h"
#include "edge/bug_report_store.h"
#include "edge/clock.h"
#include "edge/connection_limiter.h"
#include "edge/descriptor_limit.h"
#include "edge/edge_config.h"
#include "edge/edge_log.h"
#include "edge/http_server.h"
#include "edge/ice_config.h"
#include "edge/rate_limiter.h"
#include "edge/room_store.h"
#include "edge/router.h"

#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using namespace velmarine::edge;
namespace net = boost::asio;

constexpr std::chrono::seconds kSweepInterval{30};
// Test-only: makes the service read its time from a file (see makeFileClock).
constexpr const char *kTestClockEnv = "VELMARINE_EDGE_TEST_CLOCK_FILE";

std::unique_ptr<Clock> makeClock()
{
    // An empty variable counts as unset, so the system clock is used.
    if (const char *file = std::getenv(kTestClockEnv); file && *file)
        return makeFileClock(file);
    return makeSystemClock();
}

std::unique_ptr<net::ssl::context> makeTlsContext(const EdgeConfig &config)
{
    // Without a certificate there is no context, and the service speaks plain HTTP.
    if (config.tlsCertFile.empty())
        return nullptr;
    auto context = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
    // With SSL 2 and 3 and TLS 1.0 and 1.1 off, TLS 1.2 is the oldest version accepted.
    context->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2
                         | net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1
                         | net::ssl::context::single_dh_use);
    // These two calls throw on an unreadable or malformed file; main then prints the reason and
    // exits with 1.
    context->use_certificate_chain_file(config.tlsCertFile.string());
    context->use_private_key_file(config.tlsKeyFile.string(), net::ssl::context::pem);
    return context;
}

// Arms the timer for one sweep, and the handler arms it again when done, so sweeps from this timer
// never overlap. The timer, rooms and rates are held by reference and must outlive the event loop.
void scheduleSweep(net::steady_timer &timer, RoomStore &rooms, RateLimiter &rates)
{
    timer.expires_after(kSweepInterval);
    timer.async_wait([&timer, &rooms, &rates](boost::system::error_code ec) {
        // Cancelling the timer at shutdown arrives here as an error and ends the chain.
        if (ec)
            return;
        rooms.sweep();
        rates.sweep();
        scheduleSweep(timer, rooms, rates);
    });
}

int run(const EdgeConfig &config)
{
    logLine(raiseDescriptorLimit().describe());
    // Declared before the stores, which keep a reference to it: locals are destroyed in reverse
    // order, so the clock goes after them.
    const auto clock = makeClock();
    const std::string turnSecret = readTurnSecret(config.turnSecretFile, std::getenv("VELMARINE_EDGE_TURN_SECRET"));
    const IceConfig ice = IceConfig::load(config.iceConfigFile, turnSecret);
    AnnouncementFeed announcements(config.announcementsFile);
    BugReportStore reports(config.dataDir);
    RoomStore rooms(config.rooms, *clock);
    RateLimiter rates(config.rates, *clock);
    AccessLog accessLog(config.accessLog);
    const auto tls = makeTlsContext(config);
    Router router({rooms, rates, ice, announcements, reports, *clock, config.trustProxy});

    // A configured 0 means one thread per core; hardware_concurrency may itself return 0 when it
    // cannot tell, hence the floor of 1.
    const unsigned threads = config.threads ? config.threads : std::max(1u, std::thread::hardware_concurrency());
    net::io_context io{int(threads)};
    const net::ip::tcp::endpoint endpoint(net::ip::make_address(config.listenHost), config.listenPort);
    // Behind our proxy every connection comes from the proxy: it caps per client itself.
    const auto connections = config.trustProxy || config.maxConnectionsPerAddress == 0
        ? nullptr
        : ConnectionLimiter::create(config.maxConnectionsPerAddress);
    HttpServer server(io, endpoint,
                      {router, accessLog, *clock, std::chrono::seconds(config.idleTimeoutSeconds),
                       std::chrono::seconds(config.headerTimeoutSeconds), tls.get(), connections});
    server.start();

    net::steady_timer sweepTimer(io);
    scheduleSweep(sweepTimer, rooms, rates);

    net::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](boost::system::error_code ec, int signal) {
        if (ec)
            return;
        logLine("signal " + std::to_string(signal) + ", shutting down");
        server.stop();
        sweepTimer.cancel();
        // Makes every io.run return, without waiting for handlers still queued, so the joins below
        // can finish.
        io.stop();
    });

    // Tests and scripts read the chosen port from this line.
    std::cout << "velmarine-edge listening on " << config.listenHost << ":" << server.port()
              << (tls ? " (https)" : " (http)") << std::endl;

    // The main thread runs the loop too, so the pool holds one fewer: 4 threads means 3 here plus
    // this one.
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i)
        pool.emplace_back([&io] { io.run(); });
    io.run();
    // Handlers use the locals above by reference, so no thread may outlive this function.
    for (auto &t : pool)
        t.join();
    logLine("stopped");
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string usage;
    // Exit codes tell the cases apart: 2 for a bad configuration, 0 when only the usage text was
    // printed, 1 when the service fails to start or run.
    std::optional<EdgeConfig> config;
    try {
        config = parseEdgeConfig(argc, argv, processEnvironment(), usage);
    } catch (const std::exception &e) {
        std::cerr << "velmarine-edge: " << e.what() << "\n";
        return 2;
    }
    if (!config) {
        std::cout << usage;
        return 0;
    }
    try {
        return run(*config);
    } catch (const std::exception &e) {
        std::cerr << "velmarine-edge: " << e.what() << "\n";
        return 1;
    }
}

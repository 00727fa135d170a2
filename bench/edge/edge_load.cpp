// Load generator for velmarine-edge: many keep-alive clients, four per room,
// each polling on the app's 1.3 s cadence and now and then posting a signal.
// Prints requests per second, latency percentiles and the server's memory.
// Loopback only; stops by itself after the measured window.
//
//   edge_load --port P --clients N [--seconds S] [--ramp S] [--pid SERVER_PID]
//   edge_load --port P --idle-rooms N --pid SERVER_PID   (memory per idle room)

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// The defaults of a run; main() overwrites them from the flags, and afterwards the clients of all
// threads read them by const reference.
struct Options
{
    uint16_t port = 8787;
    int clients = 1000;
    int seconds = 20;
    int rampSeconds = 5;
    int pollMs = 1300;
    int postEvery = 10;  // every n-th request of a client is a post
    int threads = 4;
    long pid = 0;
    int idleRooms = 0;
};

// Resident memory from the "VmRSS:" line of the process's status file; 0 without a pid or when the
// line cannot be read.
long rssKiB(long pid)
{
    if (pid <= 0)
        return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            in >> kib;
            return kib;
        }
        // Drops the rest of the line so that the next word read is a label again.
        in.ignore(4096, '\n');
    }
    return 0;
}

// Processor time the server has used so far, in seconds (user + system).
double cpuSeconds(long pid)
{
    if (pid <= 0)
        return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or brackets, so fields are
    // counted from the last closing one.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skips the bracket and the space; the first word left is field 3, which is why the loop
    // counts from 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    // Both values are in clock ticks: 250 + 50 ticks at 100 per second make 3.0 s.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Pads to six digits, so room 7 is "LOAD-000007". The buffer fits any int: 5 characters, up to 11
// for the number and the terminator.
std::string roomCode(int room)
{
    char code[17];
    std::snprintf(code, sizeof code, "LOAD-%06d", room);
    return code;
}

// Writes the number as seven base-36 digits, lowest first: 37 becomes "peer_~bbaaaaa". Seven
// digits exceed the range of int, so different clients get different ids.
std::string peerId(int client)
{
    static const char *alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string id = "peer_~";
    for (int i = 0, v = client; i < 7; ++i, v /= 36)
        id.push_back(alphabet[v % 36]);
    return id;
}

// Wall-clock time for cursors and signal ids; intervals are measured with the steady Clock
// instead.
int64_t wallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One per io_context, and each context is run by one thread, so the counters need no lock.
// runClients() merges them after the threads have joined.
struct Stats
{
    std::vector<uint32_t> latencyUs;
    uint64_t requests = 0;  // inside the measured window
    uint64_t errors = 0;
    uint64_t non200 = 0;
    std::map<std::string, uint64_t> errorKinds;

    void fail(const char *step, const beast::error_code &ec)
    {
        ++errors;
        ++errorKinds[std::string(step) + ": " + ec.message()];
    }
};

// One simulated client on one connection, looping through wait(), send() and onResponse(). Each
// pending handler holds a shared_ptr to it, so it lives as long as something is pending. Once it
// stops or fails it queues nothing more and is freed, and a context with no clients left returns
// from run().
class LoadClient : public std::enable_shared_from_this<LoadClient>
{
public:
    // Four consecutive indices share a room: clients 0 to 3 use room 0, 4 to 7 room 1. Options and
    // stats are kept by reference and must outlive the client.
    LoadClient(net::io_context &io, const Options &options, int index, Stats &stats, Clock::time_point measureFrom,
               Clock::time_point stopAt, Clock::time_point connectAt)
        : m_stream(io)
        , m_timer(io)
        , m_options(options)
        , m_index(index)
        , m_stats(stats)
        , m_measureFrom(measureFrom)
        , m_stopAt(stopAt)
        , m_next(connectAt)
        , m_target("/api/room/" + roomCode(index / 4))
        , m_peer(peerId(index))
    {
        // The first poll asks from 8 s in the past; later answers only move the cursor forward.
        m_cursor = wallMs() - 8000;
    }

    // Needs a shared_ptr that already owns the object, so it cannot be called from the
    // constructor.
    void start()
    {
        m_timer.expires_at(m_next);
        m_timer.async_wait([self = shared_from_this()](beast::error_code) { self->connect(); });
    }

private:
    void connect()
    {
        const tcp::endpoint server(net::ip::make_address("127.0.0.1"), m_options.port);
        m_stream.async_connect(server, [self = shared_from_this()](beast::error_code ec) {
            if (ec) {
                // No retry: a client that fails here or later stays silent for the rest of the
                // run.
                self->m_stats.fail("connect", ec);
                return;
            }
            // Spread the first polls over one interval, as real clients are.
            std::minstd_rand random(unsigned(self->m_index) * 7919u + 1);
            // The seed depends on the index alone, so a client gets the same offset in every run,
            // from 0 to pollMs - 1.
            self->m_next = Clock::now() + std::chrono::milliseconds(random() % unsigned(self->m_options.pollMs));
            self->wait();
        });
    }

    void wait()
    {
        // Tests the planned time, not the present one, so a client leaves at once instead of
        // sleeping past the end.
        if (m_next >= m_stopAt) {
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            return;
        }
        // A time already past fires immediately, which lets a late client carry on without delay.
        m_timer.expires_at(m_next);
        m_timer.async_wait([self = shared_from_this()](beast::error_code) { self->send(); });
    }

    void send()
    {
        ++m_count;
        // Starts empty so that a poll does not carry the body or content type of an earlier post.
        // It is a member because the asynchronous write needs it until its handler runs.
        m_request = {};
        m_request.version(11);
        m_request.set(http::field::host, "127.0.0.1");
        // With postEvery 10, requests 10, 20 and so on are posts; with 1, all are.
        if (m_count % m_options.postEvery == 0) {
            m_request.method(http::verb::post);
            m_request.target(m_target);
            m_request.set(http::field::content_type, "application/json");
            m_request.body() = "{\"signal\":{\"type\":\"CAMERA_STATE\",\"cameraOn\":true,\"id\":\"" + m_peer + "_"
                + std::to_string(wallMs()) + "_" + std::to_string(m_count) + "\",\"senderId\":\"" + m_peer + "\"}}";
        } else {
            m_request.method(http::verb::get);
            m_request.target(m_target + "?since=" + std::to_string(m_cursor));
        }
        // Sets the content length from the body, so it has to follow the body.
        m_request.prepare_payload();
        m_sent = Clock::now();
        // One limit for the whole exchange: the read does not renew it, and a timeout arrives as
        // an error in whichever step is pending.
        m_stream.expires_after(std::chrono::seconds(10));
        http::async_write(m_stream, m_request, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->m_stats.fail("write", ec);
                return;
            }
            // The read adds to the message it is given, so it must not find the previous answer
            // there.
            self->m_response = {};
            http::async_read(self->m_stream, self->m_buffer, self->m_response,
                             [self](beast::error_code readError, size_t) { self->onResponse(readError); });
        });
    }

    void onResponse(beast::error_code ec)
    {
        const auto now = Clock::now();
        if (ec) {
            m_stats.fail("read", ec);
            return;
        }
        // Counted apart from errors; the client goes on, and the request still enters the
        // latencies.
        if (m_response.result_int() != 200)
            ++m_stats.non200;
        // Only exchanges that both start and end inside the window count, which leaves out the
        // ramp.
        if (m_sent >= m_measureFrom && now <= m_stopAt) {
            ++m_stats.requests;
            m_stats.latencyUs.push_back(
                uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now - m_sent).count()));
        }
        // The cursor is the highest "ts" seen, as in the app.
        const std::string &body = m_response.body();
        if (m_request.method() == http::verb::get) {
            const auto at = body.rfind("\"ts\":");
            if (at != std::string::npos)
                m_cursor = std::max<int64_t>(m_cursor, std::atoll(body.c_str() + at + 5));
        }
        // Steps from the planned time, so the response time does not stretch the interval. Due at
        // 0 and answered at 40 ms, the next poll is at 1300 ms; answered at 1500 ms, it goes out
        // at once, and the missed slot is not made up by a burst.
        m_next += std::chrono::milliseconds(m_options.pollMs);
        if (m_next < now)
            m_next = now;
        wait();
    }

    beast::tcp_stream m_stream;
    net::steady_timer m_timer;
    const Options &m_options;
    int m_index;
    Stats &m_stats;
    Clock::time_point m_measureFrom;
    Clock::time_point m_stopAt;
    Clock::time_point m_next;
    Clock::time_point m_sent;
    std::string m_target;
    std::string m_peer;
    int64_t m_cursor = 0;
    uint64_t m_count = 0;
    // Kept between requests, since a read may take in bytes beyond the end of one response.
    beast::flat_buffer m_buffer;
    http::request<http::string_body> m_request;
    http::response<http::string_body> m_response;
};

int runClients(const Options &options)
{
    const auto start = Clock::now();
    // Two seconds after the ramp ends, so that the last clients have time to connect and settle.
    const auto measureFrom = start + std::chrono::seconds(options.rampSeconds + 2);
    const auto stopAt = measureFrom + std::chrono::seconds(options.seconds);
    std::vector<std::unique_ptr<net::io_context>> contexts;
    // Sized once and never resized, because the clients hold references to its elements.
    std::vector<Stats> stats(size_t(options.threads));
    for (int t = 0; t < options.threads; ++t)
        contexts.push_back(std::make_unique<net::io_context>(1));
    const long rssBefore = rssKiB(options.pid);
    for (int i = 0; i < options.clients; ++i) {
        const int t = i % options.threads;
        // Spreads the connections evenly: with a 5 s ramp, client 500 of 1000 connects at 2500 ms.
        // The 64-bit product avoids overflow.
        const auto connectAt = start
            + std::chrono::milliseconds(int64_t(options.rampSeconds) * 1000 * i / options.clients);
        // Queues the client's first timer before run() is called below; a context without work
        // would return at once.
        std::make_shared<LoadClient>(*contexts[size_t(t)], options, i, stats[size_t(t)], measureFrom, stopAt, connectAt)
            ->start();
    }
    long rssLoaded = 0;
    double cpuAtStart = 0;
    double cpuAtEnd = 0;
    // Reads processor time at both ends of the window and memory halfway through, apart from the
    // client threads so that the reads do not delay them.
    std::thread sampler([&] {
        std::this_thread::sleep_until(measureFrom);
        cpuAtStart = cpuSeconds(options.pid);
        std::this_thread::sleep_until(measureFrom + std::chrono::seconds(options.seconds / 2));
        rssLoaded = rssKiB(options.pid);
        std::this_thread::sleep_until(stopAt);
        cpuAtEnd = cpuSeconds(options.pid);
    });
    std::vector<std::thread> threads;
    for (auto &io : contexts)
        threads.emplace_back([&io] { io->run(); });
    for (auto &t : threads)
        t.join();
    // The sampled values may be read only after this join.
    sampler.join();

    Stats all;
    for (auto &s : stats) {
        all.latencyUs.insert(all.latencyUs.end(), s.latencyUs.begin(), s.latencyUs.end());
        all.requests += s.requests;
        all.errors += s.errors;
        all.non200 += s.non200;
        for (const auto &[kind, count] : s.errorKinds)
            all.errorKinds[kind] += count;
    }
    std::sort(all.latencyUs.begin(), all.latencyUs.end());
    // Takes the sample at index p * n, capped at the last one, in milliseconds. With 200 samples,
    // 0.50 gives index 100, and 1.0 is capped to 199, the maximum. Relies on the sort above.
    const auto pct = [&](double p) {
        if (all.latencyUs.empty())
            return 0.0;
        return all.latencyUs[std::min(all.latencyUs.size() - 1, size_t(p * double(all.latencyUs.size())))] / 1000.0;
    };
    std::printf("clients %d (rooms %d), poll every %d ms, 1 in %d requests a post, window %d s\n", options.clients,
                (options.clients + 3) / 4, options.pollMs, options.postEvery, options.seconds);
    std::printf("  requests/s %.0f   p50 %.2f ms   p99 %.2f ms   max %.2f ms\n", double(all.requests) / options.seconds,
                pct(0.50), pct(0.99), pct(1.0));
    std::printf("  errors %llu   non-200 %llu\n", (unsigned long long)all.errors, (unsigned long long)all.non200);
    for (const auto &[kind, count] : all.errorKinds)
        std::printf("    %s: %llu\n", kind.c_str(), (unsigned long long)count);
    // Processor seconds per second of window: 30 s used over a 20 s window are 1.50 cores.
    if (options.pid > 0)
        std::printf("  server CPU %.2f cores (%.1f us per request)\n", (cpuAtEnd - cpuAtStart) / options.seconds,
                    all.requests ? (cpuAtEnd - cpuAtStart) * 1e6 / double(all.requests) : 0.0);
    if (options.pid > 0)
        std::printf("  server RSS before %ld KiB, under load %ld KiB (%.2f KiB per client)\n", rssBefore, rssLoaded,
                    double(rssLoaded - rssBefore) / options.clients);
    // Other statuses than 200 are printed but do not change the exit code.
    return all.errors == 0 ? 0 : 1;
}

// Opens `rooms` rooms with one PEER_JOIN each, then leaves them idle, and
// reports how much the server grew per room.
int runIdleRooms(const Options &options)
{
    // A single blocking connection sends the posts one after another. These overloads throw on
    // network errors.
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), options.port));
    // Taken after connecting, so growth is counted from a server that already has this connection.
    const long before = rssKiB(options.pid);
    beast::flat_buffer buffer;
    for (int room = 0; room < options.idleRooms; ++room) {
        const std::string peer = peerId(room);
        // Numbers from a million up keep these rooms apart from those of a load run with fewer
        // rooms than that.
        http::request<http::string_body> request{http::verb::post, "/api/room/" + roomCode(1'000'000 + room), 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        request.body() = "{\"signal\":{\"type\":\"PEER_JOIN\",\"slotIndex\":0,\"participant\":{\"name\":\"Guest 1\","
                         "\"title\":\"Guest Speaker\",\"contact\":\"\"},\"cameraOn\":true,\"id\":\""
            + peer + "_1800000000000_1\",\"senderId\":\"" + peer + "\"}}";
        request.prepare_payload();
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        // Stops at the first refusal, because the figure per room assumes that all of them were
        // opened.
        if (response.result_int() != 200) {
            std::printf("room %d: status %u %s\n", room, response.result_int(), response.body().c_str());
            return 1;
        }
    }
    // Gives the server a moment to settle before the second reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long after = rssKiB(options.pid);
    std::printf("idle rooms %d (one PEER_JOIN each): server RSS %ld -> %ld KiB, %.0f bytes per room\n",
                options.idleRooms, before, after, double(after - before) * 1024.0 / options.idleRooms);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // Text that is not a number reads as 0.
        const long value = std::atol(argv[i + 1]);
        if (flag == "--port")
            options.port = uint16_t(value);
        else if (flag == "--clients")
            options.clients = int(value);
        else if (flag == "--seconds")
            options.seconds = int(value);
        else if (flag == "--ramp")
            options.rampSeconds = int(value);
        else if (flag == "--poll-ms")
            options.pollMs = int(value);
        else if (flag == "--post-every")
            options.postEvery = int(value);
        else if (flag == "--threads")
            options.threads = int(value);
        else if (flag == "--pid")
            options.pid = value;
        else if (flag == "--idle-rooms")
            options.idleRooms = int(value);
        else {
            std::fprintf(stderr, "edge_load: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    // Each of the five is used as a divisor or modulus later on, so zero must not get through.
    if (options.clients < 1 || options.threads < 1 || options.pollMs < 1 || options.postEvery < 1 || options.seconds < 1
        || options.seconds > 600) {
        std::fprintf(stderr, "edge_load: bad numbers\n");
        return 2;
    }
    return options.idleRooms > 0 ? runIdleRooms(options) : runClients(options);
}

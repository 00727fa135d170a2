// Hostile clients against the real velmarine-edge binary: bodies nested to
// exhaust a small thread stack, thousands of slow connections at a 1,024
// descriptor limit, and request heads that never finish.

#include "tests/edge/edge_process.h"
#include "tests/edge/edge_test_util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace velmarine::edge::test {
namespace {

// A socket that closes itself.
class Connection
{
public:
    // Connects from `source` (any 127/8 address is this machine) to 127.0.0.1:port.
    Connection(const char *source, uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        timeval timeout{15, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
            || ::connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Connection(Connection &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Connection(const Connection &) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(const std::string &bytes) const
    {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Reads one reply of a request sent with Connection: keep-alive.
    std::string readSome() const
    {
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, size_t(n)) : std::string();
    }
    // True once the server has closed its end (reads end without waiting).
    bool closedByServer() const
    {
        char byte;
        const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }
    // Blocks until the server closes the connection (or the 15 s guard ends).
    bool waitForClose() const
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                return true;
            if (n < 0)
                return false;
        }
    }

private:
    int m_fd = -1;
};

std::string nested(size_t depth)
{
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// A PEER_JOIN whose body carries `extra` as one more key, followed by the real keys.
std::string joinWith(const std::string &extra)
{
    Json signal = validSignal("PEER_JOIN");
    std::string text = signal.dump();
    text.insert(1, "\"extra\":" + extra + ",");
    return "{\"signal\":" + text + ",\"after\":{\"more\":[1,2,3]}}";
}

TEST(EdgeHostileTest, DeeplyNestedBodiesAreRefusedOnAOneMegabyteStack)
{
    EdgeProcess::Options options;
    options.stackBytes = 1024 * 1024;  // ulimit -s 1024: the I/O threads get 1 MB stacks
    EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());

    struct Case
    {
        const char *name;
        std::string target;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        // The body, the signal and six arrays: eight levels, the most a body may nest.
        {"eight levels", "/api/room/NEST01", joinWith(nested(6)), 200},
        {"nine levels", "/api/room/NEST01", joinWith(nested(7)), 400},
        {"30,000 levels in a signal", "/api/room/NEST01", joinWith(nested(30'000)), 400},
        {"objects 10,000 deep", "/api/room/NEST01", joinWith([] {
             std::string text;
             for (int i = 0; i < 10'000; ++i)
                 text += "{\"a\":";
             return text + "1" + std::string(10'000, '}');
         }()),
         400},
        {"30,000 levels in a bug report", "/api/bug-report",
         "{\"message\":" + nested(30'000) + ",\"email\":\"\",\"app\":\"linux\",\"version\":\"1\",\"system\":\"x\"}",
         400},
        {"unclosed 60,000 levels", "/api/room/NEST01", std::string(60'000, '['), 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = httpRequest(edge.port(), "POST", c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(httpRequest(edge.port(), "GET", "/healthz").status, 200) << "the service is still up";
    }
    EXPECT_EQ(edge.terminate(), 0);
}

// Lets this process hold `wanted` descriptors; false when its hard limit is lower.
bool allowOpenFiles(rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted))
        return false;
    if (limit.rlim_cur >= wanted)
        return true;
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST(EdgeHostileTest, SlowClientsFromOneAddressDoNotLockOthersOutAtA1024Limit)
{
    constexpr int kSlowConnections = 3000;
    constexpr int kPerAddressCap = 64;
    if (!allowOpenFiles(kSlowConnections + 200))
        GTEST_SKIP() << "this process may not open " << kSlowConnections << " connections";

    struct Case
    {
        const char *name;
        uint64_t hardLimit;
        const char *limitLine;
    };
    const std::vector<Case> cases = {
        {"soft and hard limit 1,024", 1024, "open file limit 1024"},
        {"soft limit 1,024 below a hard 8,192", 8192, "open file limit raised from 1024 to 8192"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EdgeProcess::Options options;
        options.openFilesSoft = 1024;
        options.openFilesHard = c.hardLimit;
        // The head deadline is tested on its own; here it must not close the slow ones early.
        options.args = {"--max-connections-per-address", QString::number(kPerAddressCap), "--header-timeout", "120"};
        EdgeProcess edge(options);
        ASSERT_TRUE(edge.started());

        // Each sends the start of a request head and then nothing more.
        std::vector<Connection> slow;
        slow.reserve(kSlowConnections);
        for (int i = 0; i < kSlowConnections; ++i) {
            slow.emplace_back("127.0.0.2", edge.port());
            ASSERT_TRUE(slow.back().connected()) << "connection " << i;
            slow.back().send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        }

        // Another client, from its own address: every request is answered.
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(httpRequest(edge.port(), "GET", "/healthz").status, 200) << "request " << i;

        // The normal client's connections queued behind all the slow ones, so by
        // now each slow one has been taken in or refused.
        int open = 0;
        for (const auto &connection : slow)
            open += connection.closedByServer() ? 0 : 1;
        EXPECT_EQ(open, kPerAddressCap);

        slow.clear();
        EXPECT_EQ(edge.terminate(), 0);
        const QString log = edge.standardError();
        EXPECT_TRUE(log.contains(c.limitLine)) << log.toStdString();
        EXPECT_TRUE(log.contains("connection cap: refused")) << log.toStdString();
        EXPECT_FALSE(log.contains("accept failed")) << log.toStdString();
    }
}

TEST(EdgeHostileTest, ARequestHeadHasItsOwnDeadlineApartFromTheIdleTimeout)
{
    EdgeProcess::Options options;
    options.args = {"--header-timeout", "1", "--idle-timeout", "3600"};
    EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());
    const std::string request = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

    // A head that stops half way is dropped at its deadline, far before the idle timeout.
    Connection unfinished("127.0.0.1", edge.port());
    ASSERT_TRUE(unfinished.connected());
    unfinished.send("GET /healthz HTTP/1.1\r\nHost: 12");
    EXPECT_TRUE(unfinished.waitForClose());

    // A connection that says nothing at all has the same deadline for its first head.
    Connection silent("127.0.0.1", edge.port());
    ASSERT_TRUE(silent.connected());
    EXPECT_TRUE(silent.waitForClose());

    // Between requests a keep-alive connection may idle longer than the head deadline.
    Connection kept("127.0.0.1", edge.port());
    ASSERT_TRUE(kept.connected());
    ASSERT_TRUE(kept.send(request));
    EXPECT_NE(kept.readSome().find(" 200 "), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(kept.send(request));
    EXPECT_NE(kept.readSome().find(" 200 "), std::string::npos);
}

}  // namespace
}  // namespace velmarine::edge::test

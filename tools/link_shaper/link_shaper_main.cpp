// velmarine-link-shaper: a network link with a bottleneck, delay, jitter and
// loss, between this network namespace and a new one in which it runs a
// command. The kernel here has no netem qdisc, so the link is two TAP devices
// and this process forwards frames between them: 10.78.0.1/24 on vm-shape0
// here, 10.78.0.2/24 on vm-shape1 in the command's namespace (which has
// nothing else but its loopback). Settings change mid-run through a datagram
// socket: lines "rate KBPS", "delay MS", "jitter MS", "loss FRACTION",
// "queue MS" (both directions). IP packets are shaped; ARP passes. With
// --report-ms, each direction prints what it carried in every such interval:
// packets, random losses, queue drops and the longest queue wait. The link
// has no IPv6 (not even link-local addresses), so ICE finds one path only.
// With --forward-port PORT (repeatable), connections to 127.0.0.1:PORT in the
// command's namespace reach 127.0.0.1:PORT here, beside the link and
// unshaped: a page server or signalling service stays on loopback and serves
// both namespaces (the listening socket is made there and handed over).
// Must run as root inside a private namespace (scripts/netns-run).
// Usage: velmarine-link-shaper [--control PATH] [--report-ms MS] [--rate KBPS]
//        [--delay MS] [--jitter MS] [--loss FRACTION] [--queue MS]
//        [--forward-port PORT]... -- command [args...]
// The command's standard input and output are this program's; its exit code is ours.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/link_shaper/link_shape.h"

using velmarine::tools::LinkShape;
using velmarine::tools::ShapeSettings;

namespace {

constexpr int kFrameBytes = 65536;
constexpr std::uint16_t kIpv4 = 0x0800;
constexpr std::uint16_t kIpv6 = 0x86dd;
constexpr int kForwardingPriority = 20;

std::mutex g_settingsMutex;
ShapeSettings g_settings;
pid_t g_child = -1;

std::int64_t nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "velmarine-link-shaper: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

int openTap(const char *name)
{
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fail("/dev/net/tun");
    ifreq request{};
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (::ioctl(fd, TUNSETIFF, &request) < 0)
        fail("TUNSETIFF");
    // Whole frames with their checksums computed: this end takes no offloads.
    if (::ioctl(fd, TUNSETOFFLOAD, 0) < 0)
        fail("TUNSETOFFLOAD");
    return fd;
}

void run(const std::string &command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "velmarine-link-shaper: failed: %s\n", command.c_str());
        std::exit(2);
    }
}

// Before its addresses: a device that never had IPv6 gets no link-local address.
void withoutIpv6(const char *device)
{
    const std::string path = std::string("/proc/sys/net/ipv6/conf/") + device + "/disable_ipv6";
    if (FILE *file = std::fopen(path.c_str(), "w")) {
        std::fputs("1", file);
        std::fclose(file);
    }
}

void sendFd(int socket, int fd)
{
    char data = 'f';
    iovec io{&data, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    if (::sendmsg(socket, &message, 0) != 1)
        fail("sendmsg");
}

int receiveFd(int socket)
{
    char data = 0;
    iovec io{&data, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(socket, &message, 0) != 1)
        fail("recvmsg");
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    int fd = -1;
    if (!header || header->cmsg_type != SCM_RIGHTS)
        fail("no descriptor from the namespace");
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

// One direction: frames read from `in` come out of `out` when the shape lets them.
class Direction
{
public:
    Direction(const char *name, int in, int out, unsigned seed)
        : m_name(name)
        , m_in(in)
        , m_out(out)
        , m_random(seed)
    {
    }

    void start()
    {
        std::thread reader([this] { readLoop(); });
        std::thread writer([this] { writeLoop(); });
        // A wire keeps its timing whatever else runs: on a busy machine an
        // ordinary thread waits tens of milliseconds for the processor, which
        // the far end would see as jitter and loss that the link never had.
        sched_param priority{};
        priority.sched_priority = kForwardingPriority;
        pthread_setschedparam(reader.native_handle(), SCHED_FIFO, &priority);
        pthread_setschedparam(writer.native_handle(), SCHED_FIFO, &priority);
        reader.detach();
        writer.detach();
    }

    // One line for the log: what this direction carried.
    void report() const
    {
        std::fprintf(stderr,
                     "velmarine-link-shaper: %s: %llu frames in, %llu out, %llu lost at random, %llu dropped by a "
                     "full queue, %llu failed\n",
                     m_name, (unsigned long long)m_read.load(), (unsigned long long)m_written.load(),
                     (unsigned long long)m_lost.load(), (unsigned long long)m_queueDropped.load(),
                     (unsigned long long)m_failed.load());
    }

    // One line on the interval since the last one.
    void reportInterval(double atSeconds)
    {
        const std::uint64_t read = m_read.load(), lost = m_lost.load(), dropped = m_queueDropped.load();
        std::fprintf(
            stderr,
            "velmarine-link-shaper: %7.2f s %s: %4llu in, %3llu lost, %3llu queue drops, longest wait %lld ms\n",
            atSeconds, m_name, (unsigned long long)(read - m_reportedRead), (unsigned long long)(lost - m_reportedLost),
            (unsigned long long)(dropped - m_reportedDropped), (long long)(m_longestWaitUs.exchange(0) / 1000));
        m_reportedRead = read;
        m_reportedLost = lost;
        m_reportedDropped = dropped;
    }

private:
    struct Pending
    {
        std::int64_t atUs;
        std::uint64_t order;
        std::vector<char> frame;
        bool operator>(const Pending &other) const
        {
            return atUs != other.atUs ? atUs > other.atUs : order > other.order;
        }
    };

    void readLoop()
    {
        std::vector<char> buffer(kFrameBytes);
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        for (;;) {
            const ssize_t n = ::read(m_in, buffer.data(), buffer.size());
            if (n <= 0)
                return;
            const std::int64_t now = nowUs();
            std::optional<std::int64_t> at = now;
            bool lost = false;
            const int type = n >= 14 ? (std::uint8_t(buffer[12]) << 8) | std::uint8_t(buffer[13]) : 0;
            if (type == kIpv4 || type == kIpv6) {
                ShapeSettings settings;
                {
                    std::lock_guard lock(g_settingsMutex);
                    settings = g_settings;
                }
                const double lossDraw = uniform(m_random);
                lost = lossDraw < settings.loss;
                const std::int64_t wait = m_shape.backlogUs(now);
                if (wait > m_longestWaitUs.load())
                    m_longestWaitUs.store(wait);
                at = m_shape.admit(now, int(n), settings, lossDraw, uniform(m_random));
            }
            ++m_read;
            if (!at) {
                ++(lost ? m_lost : m_queueDropped);
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_queue.push(Pending{*at, m_order++, std::vector<char>(buffer.begin(), buffer.begin() + n)});
            m_wake.notify_one();
        }
    }

    void writeLoop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_queue.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const std::int64_t wait = m_queue.top().atUs - nowUs();
            if (wait > 0) {
                m_wake.wait_for(lock, std::chrono::microseconds(wait));
                continue;
            }
            Pending next = m_queue.top();
            m_queue.pop();
            lock.unlock();
            if (::write(m_out, next.frame.data(), next.frame.size()) < 0) {
                ++m_failed;
                if (errno == EBADF)
                    return;
            } else {
                ++m_written;
            }
            lock.lock();
        }
    }

    const char *m_name;
    int m_in;
    int m_out;
    std::atomic<std::uint64_t> m_read{0};
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_lost{0};
    std::atomic<std::uint64_t> m_queueDropped{0};
    std::atomic<std::int64_t> m_longestWaitUs{0};
    std::uint64_t m_reportedRead = 0;  // the reporting thread's
    std::uint64_t m_reportedLost = 0;
    std::uint64_t m_reportedDropped = 0;
    std::atomic<std::uint64_t> m_failed{0};
    LinkShape m_shape;
    std::mt19937 m_random;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> m_queue;
    std::uint64_t m_order = 0;
};

// A loopback listener on `port` in this namespace, for forwardLoop.
int listenOnLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0 || ::listen(fd, 64) < 0)
        fail("forwarded port");
    return fd;
}

int connectToLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Copies both ways until either side closes.
void relay(int a, int b)
{
    char buffer[16384];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        bool done = false;
        for (int i = 0; i < 2 && !done; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                done = true;
                break;
            }
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w = ::write(fds[1 - i].fd, buffer + sent, std::size_t(n - sent));
                if (w <= 0) {
                    done = true;
                    break;
                }
                sent += w;
            }
        }
        if (done)
            break;
    }
    ::close(a);
    ::close(b);
}

// Accepts on a listener of the command's namespace and connects each
// connection to the same port on this namespace's loopback.
void forwardLoop(int listener, int port)
{
    for (;;) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const int server = connectToLoopback(port);
        if (server < 0) {
            ::close(client);
            continue;
        }
        std::thread([client, server] { relay(client, server); }).detach();
    }
}

bool apply(ShapeSettings &settings, const std::string &name, const std::string &value)
{
    char *end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !(v >= 0) || v > 1e9)
        return false;
    if (name == "rate")
        settings.rateKbps = v;
    else if (name == "delay")
        settings.delayMs = int(v);
    else if (name == "jitter")
        settings.jitterMs = int(v);
    else if (name == "loss" && v <= 1)
        settings.loss = v;
    else if (name == "queue")
        settings.queueMs = int(v);
    else
        return false;
    return true;
}

void controlLoop(int socket)
{
    char text[256];
    for (;;) {
        const ssize_t n = ::recv(socket, text, sizeof text - 1, 0);
        if (n <= 0)
            return;
        text[n] = 0;
        char name[32] = {};
        char value[64] = {};
        if (std::sscanf(text, "%31s %63s", name, value) != 2)
            continue;
        std::lock_guard lock(g_settingsMutex);
        if (!apply(g_settings, name, value))
            std::fprintf(stderr, "velmarine-link-shaper: ignored control line: %s\n", text);
    }
}

void forwardSignal(int signal)
{
    if (g_child > 0)
        ::kill(g_child, signal);
}

}  // namespace

int main(int argc, char **argv)
{
    std::string controlPath;
    int reportMs = 0;
    std::vector<int> forwardedPorts;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (i + 1 >= argc)
            return 2;
        const std::string value = argv[++i];
        if (arg == "--control")
            controlPath = value;
        else if (arg == "--report-ms")
            reportMs = std::atoi(value.c_str());
        else if (arg == "--forward-port" && std::atoi(value.c_str()) > 0 && std::atoi(value.c_str()) < 65536)
            forwardedPorts.push_back(std::atoi(value.c_str()));
        else if (arg.rfind("--", 0) != 0 || !apply(g_settings, arg.substr(2), value)) {
            std::fprintf(stderr, "velmarine-link-shaper: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: velmarine-link-shaper [options] -- command [args...]\n");
        return 2;
    }
    char **command = argv + i + 1;

    const int here = openTap("vm-shape0");
    withoutIpv6("vm-shape0");
    run("ip addr add 10.78.0.1/24 dev vm-shape0 && ip link set vm-shape0 up");

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0)
        fail("socketpair");
    g_child = ::fork();
    if (g_child < 0)
        fail("fork");
    if (g_child == 0) {
        // The command's side: a namespace of its own with the other end of the link.
        ::close(pair[0]);
        ::close(here);
        if (::unshare(CLONE_NEWNET) < 0)
            fail("unshare");
        const int there = openTap("vm-shape1");
        withoutIpv6("vm-shape1");
        run("ip link set lo up && ip addr add 10.78.0.2/24 dev vm-shape1 && ip link set vm-shape1 up");
        sendFd(pair[1], there);
        ::close(there);
        for (const int port : forwardedPorts) {
            const int listener = listenOnLoopback(port);
            sendFd(pair[1], listener);
            ::close(listener);
        }
        char ready = 0;
        if (::read(pair[1], &ready, 1) != 1)  // the forwarding runs
            fail("waiting for the link");
        ::close(pair[1]);
        ::execvp(command[0], command);
        fail(command[0]);
    }
    ::close(pair[1]);
    const int there = receiveFd(pair[0]);
    for (const int port : forwardedPorts) {
        const int listener = receiveFd(pair[0]);
        std::thread([listener, port] { forwardLoop(listener, port); }).detach();
    }

    Direction outgoing("out", here, there, 1);
    Direction incoming("in", there, here, 2);
    outgoing.start();
    incoming.start();
    if (!controlPath.empty()) {
        const int control = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, controlPath.c_str(), sizeof address.sun_path - 1);
        ::unlink(controlPath.c_str());
        if (control < 0 || ::bind(control, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0)
            fail("control socket");
        std::thread([control] { controlLoop(control); }).detach();
    }
    if (reportMs > 0) {
        std::thread([reportMs, &outgoing, &incoming] {
            const std::int64_t startUs = nowUs();
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(reportMs));
                const double at = double(nowUs() - startUs) / 1e6;
                outgoing.reportInterval(at);
                incoming.reportInterval(at);
            }
        }).detach();
    }
    char ready = 'r';
    if (::write(pair[0], &ready, 1) != 1)
        fail("starting the command");
    ::close(pair[0]);

    std::signal(SIGTERM, forwardSignal);
    std::signal(SIGINT, forwardSignal);
    int status = 0;
    while (::waitpid(g_child, &status, 0) < 0 && errno == EINTR) { }
    if (!controlPath.empty())
        ::unlink(controlPath.c_str());
    outgoing.report();
    incoming.report();
    std::fflush(stderr);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

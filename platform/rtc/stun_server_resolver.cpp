/*
 * Resolves STUN server names on detached threads and shares the results through a process-wide
 * cache. firstResolved() starts the lookups by way of startLookup(), then collects them with
 * waitFor() in the order of the list, all against one deadline. Each thread runs resolve(), fills
 * in its Lookup under the cache's mutex and wakes the waiters.
 */
#include "platform/rtc/stun_server_resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QUrl>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velmarine::rtc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kKeepFound = std::chrono::minutes(10);
constexpr auto kKeepFailure = std::chrono::seconds(30);
constexpr int kDefaultStunPort = 3478;

struct Lookup
{
    bool done = false;
    QString address;  // empty when the name did not resolve
    Clock::time_point finished;
};

// The mutex guards the map and the fields of the lookups. One condition serves all of them, so a
// waiter has to check its own lookup's done flag.
struct Cache
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, std::shared_ptr<Lookup>> lookups;
};

Cache &cache()
{
    // Never destroyed: a lookup thread may outlive main.
    static auto *instance = new Cache;
    return *instance;
}

// An IPv4 address first: the usual STUN servers answer on both, and IPv6 is
// often routed nowhere on a desktop.
QString resolve(const QByteArray &host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // With one socket type given, an address is not listed again for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || !found)
        return {};
    QString v4;
    QString v6;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        const QHostAddress address(entry->ai_addr);
        if (entry->ai_family == AF_INET && v4.isEmpty())
            v4 = address.toString();
        else if (entry->ai_family == AF_INET6 && v6.isEmpty())
            v6 = address.toString();
    }
    freeaddrinfo(found);
    return v4.isEmpty() ? v6 : v4;
}

std::shared_ptr<Lookup> startLookup(const QString &host)
{
    Cache &c = cache();
    std::lock_guard lock(c.mutex);
    auto &entry = c.lookups[host];
    const auto now = Clock::now();
    // Only a finished lookup goes stale. One still running is shared by later callers, so a name
    // has at most one thread at a time.
    const bool stale = entry && entry->done
        && now - entry->finished > (entry->address.isEmpty() ? Clock::duration(kKeepFailure) : kKeepFound);
    if (!entry || stale) {
        // A new object instead of a reset one: whoever still holds the old lookup keeps its
        // result.
        entry = std::make_shared<Lookup>();
        // The capture copies the shared_ptr, so the thread keeps its lookup alive even if the
        // map's entry is replaced. It resolves before locking, so a slow name does not hold up the
        // other callers.
        std::thread([entry, name = host.toUtf8()] {
            const QString address = resolve(name);
            Cache &c = cache();
            std::lock_guard lock(c.mutex);
            entry->address = address;
            entry->finished = Clock::now();
            entry->done = true;
            c.changed.notify_all();
        }).detach();
    }
    return entry;
}

// The lookup's address, empty for a failure; nullopt while it still runs at the deadline.
std::optional<QString> waitFor(const std::shared_ptr<Lookup> &lookup, Clock::time_point deadline)
{
    Cache &c = cache();
    std::unique_lock lock(c.mutex);
    // The condition is tested before waiting, so a finished lookup gives its address even when the
    // deadline has passed.
    c.changed.wait_until(lock, deadline, [&] { return lookup->done; });
    if (!lookup->done)
        return std::nullopt;
    return lookup->address;
}

}  // namespace

QString StunServerResolver::firstResolved(const QStringList &servers, std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    // All lookups start at once: a slow first name costs no more than the wait.
    std::vector<std::pair<QUrl, std::shared_ptr<Lookup>>> lookups;
    for (const QString &server : servers) {
        const QUrl url(server);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        const bool literal = !QHostAddress(url.host()).isNull();
        // A null lookup marks a host that is already an address.
        lookups.emplace_back(url, literal ? nullptr : startLookup(url.host()));
    }
    for (const auto &[url, lookup] : lookups) {
        if (!lookup)
            return url.toString();
        const std::optional<QString> address = waitFor(lookup, deadline);
        // The order of the list wins over speed: a later server is not taken here even if its
        // lookup has finished.
        if (!address)
            return url.toString();
        if (address->isEmpty())
            continue;
        QUrl resolved = url;
        resolved.setHost(*address);
        resolved.setPort(url.port(kDefaultStunPort));
        return resolved.toString();
    }
    return {};
}

}  // namespace velmarine::rtc

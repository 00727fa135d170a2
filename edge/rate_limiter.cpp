/*
 * Limits requests per client address with token buckets that refill lazily: no timer adds tokens,
 * a call works out what has accrued since the last one. An address hashes to one shard, whose lock
 * covers its buckets and recent codes together. Room codes have their own bucket, charged only for
 * codes the address has not used lately.
 */
#include "edge/rate_limiter.h"

#include <algorithm>

namespace velmarine::edge {
namespace {
constexpr size_t kRecentCodes = 8;
constexpr int64_t kRecentCodeMs = 10 * 60 * 1000;
constexpr int64_t kForgetClientMs = 60 * 60 * 1000;
}  // namespace

RateLimiter::RateLimiter(RateLimits limits, const Clock &clock)
    : m_limits(limits)
    , m_clock(clock)
{
}

RateLimiter::Shard &RateLimiter::shardFor(const std::string &address)
{
    return m_shards[std::hash<std::string>{}(address) % kShards];
}

const RateSpec &RateLimiter::specFor(size_t bucket) const
{
    switch (bucket) {
    case size_t(RateKind::Poll):
        return m_limits.poll;
    case size_t(RateKind::Post):
        return m_limits.post;
    case size_t(RateKind::Report):
        return m_limits.report;
    default:
        return m_limits.roomCode;
    }
}

bool RateLimiter::take(Bucket &bucket, const RateSpec &spec, int64_t now)
{
    if (bucket.tokens < 0) {
        bucket.tokens = spec.burst;
    } else {
        const double elapsed = double(std::max<int64_t>(now - bucket.lastMs, 0)) / 1000.0;
        // With poll at 10 a second, 0.5 tokens and 200 ms give 0.5 + 2 = 2.5, and this call leaves
        // 1.5. The burst caps what a quiet client can save up.
        bucket.tokens = std::min(spec.burst, bucket.tokens + elapsed * spec.perSecond);
    }
    bucket.lastMs = now;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

bool RateLimiter::allow(const std::string &address, RateKind kind)
{
    const int64_t now = m_clock.steadyMs();
    Shard &shard = shardFor(address);
    std::lock_guard lock(shard.mutex);
    Client &client = shard.clients[address];
    client.lastSeenMs = now;
    return take(client.buckets[size_t(kind)], specFor(size_t(kind)), now);
}

bool RateLimiter::allowRoomCode(const std::string &address, const std::string &code)
{
    const int64_t now = m_clock.steadyMs();
    Shard &shard = shardFor(address);
    std::lock_guard lock(shard.mutex);
    Client &client = shard.clients[address];
    client.lastSeenMs = now;
    auto &recent = client.recentCodes;
    std::erase_if(recent, [now](const auto &entry) { return now - entry.second >= kRecentCodeMs; });
    const auto known = std::find_if(recent.begin(), recent.end(),
                                    [&code](const auto &entry) { return entry.first == code; });
    // A known code is free and its ten minutes start over, so steady polling of one room does not
    // spend here.
    if (known != recent.end()) {
        known->second = now;
        return true;
    }
    // A refused code is not remembered, so trying it again needs a token too.
    if (!take(client.buckets[kCodeBucket], m_limits.roomCode, now))
        return false;
    if (recent.size() >= kRecentCodes)
        recent.erase(std::min_element(recent.begin(), recent.end(),
                                      [](const auto &a, const auto &b) { return a.second < b.second; }));
    recent.emplace_back(code, now);
    return true;
}

void RateLimiter::sweep()
{
    const int64_t now = m_clock.steadyMs();
    for (auto &shard : m_shards) {
        std::lock_guard lock(shard.mutex);
        // By default an hour refills even the slowest bucket, reports at 5 an hour, so a forgotten
        // address starts no better off.
        std::erase_if(shard.clients,
                      [now](const auto &entry) { return now - entry.second.lastSeenMs >= kForgetClientMs; });
    }
}

}  // namespace velmarine::edge

#pragma once

#include "edge/clock.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmarine::edge {

struct RateSpec
{
    double perSecond = 1;
    double burst = 1;
};

struct RateLimits
{
    // Four people behind one address poll about three times a second.
    RateSpec poll{10, 40};
    // Candidates come in bursts while a call starts.
    RateSpec post{20, 200};
    // New room codes per address: enough for real use, slow for guessing codes.
    RateSpec roomCode{1.0 / 10, 20};
    RateSpec report{5.0 / 3600, 5};
};

enum class RateKind { Poll, Post, Report };

// Token buckets per client address.
class RateLimiter
{
public:
    RateLimiter(RateLimits limits, const Clock &clock);

    bool allow(const std::string &address, RateKind kind);

    // Takes a token only when `code` is not among the codes this address used lately.
    bool allowRoomCode(const std::string &address, const std::string &code);

    // Forgets addresses whose buckets have filled up again.
    void sweep();

private:
    struct Bucket
    {
        double tokens = -1;  // below 0: not used yet (full)
        int64_t lastMs = 0;
    };
    struct Client
    {
        std::array<Bucket, 4> buckets;
        std::vector<std::pair<std::string, int64_t>> recentCodes;  // code, last use
        int64_t lastSeenMs = 0;
    };
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, Client> clients;
    };
    static constexpr size_t kShards = 16;
    static constexpr size_t kCodeBucket = 3;

    bool take(Bucket &bucket, const RateSpec &spec, int64_t now);
    const RateSpec &specFor(size_t bucket) const;
    Shard &shardFor(const std::string &address);

    RateLimits m_limits;
    const Clock &m_clock;
    std::array<Shard, kShards> m_shards;
};

}  // namespace velmarine::edge

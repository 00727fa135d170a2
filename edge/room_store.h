#pragma once

#include "edge/clock.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velmarine::edge {

struct RoomLimits
{
    int64_t retentionMs = 10 * 60 * 1000;
    int64_t idleMs = 10 * 60 * 1000;
    size_t maxSignalsPerRoom = 300;
    size_t maxBytesPerRoom = 2 * 1024 * 1024;
    size_t pageSize = 200;
    size_t maxRooms = 200'000;
    size_t maxTotalBytes = size_t(1) << 30;
};

// The rooms, in memory, sharded by code so that polls of different rooms do not
// wait on one lock. Each room keeps its signals as ready JSON text in "ts" order.
class RoomStore
{
public:
    RoomStore(RoomLimits limits, const Clock &clock);

    // Stamps "ts" and appends the signal. Nothing when a new room would pass the
    // global caps (the room is not created).
    std::optional<int64_t> post(const std::string &code, nlohmann::ordered_json signal);

    // {"signals":[...]}: with `since`, the signals with a later "ts" (the first
    // page of them); without, the room's last page of signals.
    std::string read(const std::string &code, std::optional<int64_t> since);

    // Drops expired signals and idle rooms.
    void sweep();

    size_t roomCount() const { return m_roomCount.load(); }
    size_t totalBytes() const { return m_totalBytes.load(); }

private:
    struct Signal
    {
        int64_t ts;
        int64_t receivedSteadyMs;
        std::string json;
    };
    struct Room
    {
        std::deque<Signal> signals;
        size_t bytes = 0;
        int64_t lastTs = 0;
        int64_t lastPostSteadyMs = 0;
    };
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, Room> rooms;
        // Highest ts handed out here: a room made again after it was removed
        // continues above it, so its ts never repeat after a clock step back.
        int64_t lastTs = 0;
    };
    static constexpr size_t kShards = 64;

    Shard &shardFor(const std::string &code);
    void dropFront(Room &room);
    void expire(Room &room, int64_t steadyNow);
    size_t sweepShard(Shard &shard, int64_t steadyNow);

    RoomLimits m_limits;
    const Clock &m_clock;
    std::array<Shard, kShards> m_shards;
    std::atomic<size_t> m_roomCount{0};
    std::atomic<size_t> m_totalBytes{0};
};

}  // namespace velmarine::edge

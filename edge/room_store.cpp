/*
 * Keeps each room's recent signals as finished JSON text and hands them out by timestamp. A post
 * stamps the signal, appends it and trims the room; a read joins stored texts without parsing
 * them. Signals leave from the front, by age or by a cap, and the byte counts of room and store
 * move with them. A room's code picks its shard, whose lock guards the room, while the store-wide
 * counts are atomic.
 */
#include "edge/room_store.h"

#include <algorithm>
#include <tuple>

namespace velmarine::edge {
namespace {
// Bookkeeping of one stored signal beyond its text, counted against the caps.
constexpr size_t kSignalOverhead = sizeof(int64_t) * 2 + sizeof(std::string);
}  // namespace

RoomStore::RoomStore(RoomLimits limits, const Clock &clock)
    : m_limits(limits)
    , m_clock(clock)
{
}

RoomStore::Shard &RoomStore::shardFor(const std::string &code)
{
    return m_shards[std::hash<std::string>{}(code) % kShards];
}

// Needs a non-empty room and the shard's lock held. The size must be the same sum that post added,
// or the byte counts drift.
void RoomStore::dropFront(Room &room)
{
    const size_t bytes = room.signals.front().json.size() + kSignalOverhead;
    room.bytes -= bytes;
    m_totalBytes -= bytes;
    room.signals.pop_front();
}

void RoomStore::expire(Room &room, int64_t steadyNow)
{
    while (!room.signals.empty() && steadyNow - room.signals.front().receivedSteadyMs >= m_limits.retentionMs)
        dropFront(room);
}

std::optional<int64_t> RoomStore::post(const std::string &code, nlohmann::ordered_json signal)
{
    const int64_t steadyNow = m_clock.steadyMs();
    Shard &shard = shardFor(code);
    std::unique_lock lock(shard.mutex);
    auto it = shard.rooms.find(code);
    if (it == shard.rooms.end()) {
        // Only a new room is refused; posts to an existing one go on at the caps.
        if (m_roomCount.load() >= m_limits.maxRooms || m_totalBytes.load() >= m_limits.maxTotalBytes) {
            // Idle rooms may be holding the places: sweep once before refusing.
            lock.unlock();
            // The lock is released first because the sweep locks every shard, this one included,
            // and the mutex is not recursive.
            sweep();
            lock.lock();
            if (m_roomCount.load() >= m_limits.maxRooms || m_totalBytes.load() >= m_limits.maxTotalBytes)
                return std::nullopt;
        }
        bool inserted = false;
        // Another thread may have made the room while the lock was open; the inserted flag keeps
        // it from being counted twice.
        std::tie(it, inserted) = shard.rooms.try_emplace(code);
        if (inserted) {
            ++m_roomCount;
            it->second.lastTs = shard.lastTs;
        }
    }
    Room &room = it->second;
    expire(room, steadyNow);

    // Unique and increasing per room, also when the wall clock stands still or
    // steps back, so a poll cursor never skips or repeats a signal.
    const int64_t ts = std::max(m_clock.wallMs(), room.lastTs + 1);
    // Replaces any ts already in the signal, and must come before dump so that the stored text
    // carries it.
    signal["ts"] = ts;
    Signal stored{ts, steadyNow, signal.dump()};
    const size_t bytes = stored.json.size() + kSignalOverhead;
    room.signals.push_back(std::move(stored));
    room.bytes += bytes;
    m_totalBytes += bytes;
    room.lastTs = ts;
    shard.lastTs = std::max(shard.lastTs, ts);
    room.lastPostSteadyMs = std::max<int64_t>(steadyNow, 1);
    while (room.signals.size() > m_limits.maxSignalsPerRoom || room.bytes > m_limits.maxBytesPerRoom)
        dropFront(room);
    return ts;
}

std::string RoomStore::read(const std::string &code, std::optional<int64_t> since)
{
    const int64_t steadyNow = m_clock.steadyMs();
    std::string out = "{\"signals\":[";
    Shard &shard = shardFor(code);
    {
        std::lock_guard lock(shard.mutex);
        const auto it = shard.rooms.find(code);
        if (it != shard.rooms.end()) {
            Room &room = it->second;
            expire(room, steadyNow);
            auto first = room.signals.begin();
            auto last = room.signals.end();
            if (since) {
                // With 1005, 1006 and 1007 stored, a since of 1006 starts at 1007. The page is cut
                // at its end, so the reader can go on from the last ts it got.
                first = std::upper_bound(room.signals.begin(), room.signals.end(), *since,
                                         [](int64_t v, const Signal &s) { return v < s.ts; });
                if (size_t(last - first) > m_limits.pageSize)
                    last = first + m_limits.pageSize;
            } else if (room.signals.size() > m_limits.pageSize) {
                first = last - m_limits.pageSize;
            }
            size_t bytes = 0;
            for (auto s = first; s != last; ++s)
                bytes += s->json.size() + 1;
            out.reserve(out.size() + bytes + 2);
            for (auto s = first; s != last; ++s) {
                if (s != first)
                    out.push_back(',');
                out += s->json;
            }
        }
    }
    out += "]}";
    return out;
}

size_t RoomStore::sweepShard(Shard &shard, int64_t steadyNow)
{
    std::lock_guard lock(shard.mutex);
    size_t removed = 0;
    for (auto it = shard.rooms.begin(); it != shard.rooms.end();) {
        expire(it->second, steadyNow);
        // Reads do not count as use: only a post moves lastPostSteadyMs. An erased room is empty,
        // so its bytes have already been subtracted.
        if (it->second.signals.empty() && steadyNow - it->second.lastPostSteadyMs >= m_limits.idleMs) {
            it = shard.rooms.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void RoomStore::sweep()
{
    const int64_t steadyNow = m_clock.steadyMs();
    for (auto &shard : m_shards)
        m_roomCount -= sweepShard(shard, steadyNow);
}

}  // namespace velmarine::edge

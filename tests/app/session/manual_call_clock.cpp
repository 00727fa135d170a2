/*
 * Runs timers on a time that moves only in advance(). Starting a timer stores a shared entry and
 * returns a handle; dropping the handle marks the entry dead, and advance() clears dead entries
 * before it picks the next due one.
 */
#include "tests/app/session/manual_call_clock.h"

#include <algorithm>

namespace velmarine::testing {

namespace {
class ManualTimer final : public session::CallTimer
{
public:
    explicit ManualTimer(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {
    }
    ~ManualTimer() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};
}  // namespace

std::unique_ptr<session::CallTimer> ManualCallClock::start(std::chrono::milliseconds interval, bool repeating,
                                                           std::function<void()> tick)
{
    auto entry = std::make_shared<Entry>(
        Entry{m_nowMs + interval.count(), interval.count(), repeating, std::move(tick), m_nextOrder++});
    m_entries.push_back(entry);
    // Weak, so a handle may outlive its entry.
    std::weak_ptr<Entry> weak = entry;
    return std::make_unique<ManualTimer>([weak] {
        if (const auto e = weak.lock())
            e->alive = false;
    });
}

void ManualCallClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_nowMs + by.count();
    for (;;) {
        std::erase_if(m_entries, [](const auto &e) { return !e->alive; });
        const auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            // Timers due at the same moment fire in the order they were started.
            return a->dueMs != b->dueMs ? a->dueMs < b->dueMs : a->order < b->order;
        });
        if (next == m_entries.end() || (*next)->dueMs > target)
            break;
        // Holds the entry itself, since a tick that starts a timer can invalidate the iterator.
        const std::shared_ptr<Entry> entry = *next;
        m_nowMs = entry->dueMs;
        // Settled before the tick, which may drop its own timer. A 1000 ms repeating timer started
        // at 0 and advanced by 2500 ticks at 1000 and 2000.
        if (entry->repeating)
            entry->dueMs += entry->intervalMs;
        else
            entry->alive = false;
        const auto tick = entry->tick;
        tick();
    }
    m_nowMs = target;
}

}  // namespace velmarine::testing

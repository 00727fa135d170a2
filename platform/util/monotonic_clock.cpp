/*
 * Supplies the process-wide steady clock and a fake one that moves by hand. advance() and set()
 * change the time under one lock, release it, and then run the listeners on the calling thread
 * under another.
 */
#include "platform/util/monotonic_clock.h"

namespace velmarine::util {

namespace {

class SteadyClock final : public MonotonicClock
{
public:
    Duration now() const override
    {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace

std::shared_ptr<MonotonicClock> MonotonicClock::system()
{
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

MonotonicClock::Duration FakeClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

int FakeClock::addListener(std::function<void()> listener)
{
    std::lock_guard lock(m_listenerMutex);
    const int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void FakeClock::removeListener(int id)
{
    std::lock_guard lock(m_listenerMutex);
    std::erase_if(m_listeners, [id](const auto &entry) { return entry.first == id; });
}

void FakeClock::advance(Duration by)
{
    {
        std::lock_guard lock(m_mutex);
        m_now += by;
    }
    // Called after m_mutex is released, because a listener may lead to now(), which takes it.
    notify();
}

void FakeClock::set(Duration to)
{
    {
        std::lock_guard lock(m_mutex);
        m_now = to;
    }
    notify();
}

void FakeClock::notify()
{
    // Held through the calls, so a listener that adds or removes one on the same clock would
    // deadlock.
    std::lock_guard lock(m_listenerMutex);
    for (const auto &entry : m_listeners)
        entry.second();
}

}  // namespace velmarine::util

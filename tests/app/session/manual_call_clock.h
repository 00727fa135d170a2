#pragma once

#include <memory>
#include <vector>

#include "app/session/call/call_clock.h"

namespace velmarine::testing {

// A call clock that moves only when told; timers fire in time order as it moves.
class ManualCallClock final : public session::CallClock
{
public:
    explicit ManualCallClock(qint64 nowMs)
        : m_nowMs(nowMs)
    {
    }

    qint64 nowMs() const override { return m_nowMs; }
    std::unique_ptr<session::CallTimer> start(std::chrono::milliseconds interval, bool repeating,
                                              std::function<void()> tick) override;

    // Moves the clock on, firing every timer that comes due on the way.
    void advance(std::chrono::milliseconds by);

private:
    struct Entry
    {
        qint64 dueMs;
        qint64 intervalMs;
        bool repeating;
        std::function<void()> tick;
        quint64 order;
        bool alive = true;
    };

    qint64 m_nowMs;
    quint64 m_nextOrder = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace velmarine::testing

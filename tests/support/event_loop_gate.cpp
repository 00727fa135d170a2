/*
 * Lets a job on another thread wait until this thread's event loop has turned a number of times.
 * The waiter blocks on a condition variable in a shared State; a timer on this thread counts its
 * timeouts, then sets `open` and wakes the waiter.
 */
#include "tests/support/event_loop_gate.h"

#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace velmarine::testing {

// Shared with the waiters and the timer's handler, so a waiter that outlives the gate still has a
// valid mutex.
struct EventLoopGate::State
{
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool reached = false;
    bool passed = false;
};

EventLoopGate::EventLoopGate()
    : m_state(std::make_shared<State>())
    , m_timer(std::make_unique<QTimer>())
{
    m_timer->setInterval(1);
}

EventLoopGate::~EventLoopGate() = default;

std::function<void()> EventLoopGate::waiter(std::chrono::milliseconds limit) const
{
    return [state = m_state, limit] {
        std::unique_lock lock(state->mutex);
        state->reached = true;
        // Checking `open` lets a waiter that comes late pass at once. When the limit runs out,
        // `passed` is set but `open` stays false.
        state->changed.wait_for(lock, limit, [&] { return state->open; });
        state->passed = true;
    };
}

bool EventLoopGate::reached() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->reached;
}

bool EventLoopGate::passed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->passed;
}

void EventLoopGate::openAfterTicks(int ticks, std::function<void()> onOpen)
{
    // Drops the handler of an earlier call, so its count and callback do not run alongside the new
    // ones.
    QObject::disconnect(m_timer.get(), nullptr, nullptr, nullptr);
    auto counted = std::make_shared<int>(0);
    QTimer *timer = m_timer.get();
    QObject::connect(timer, &QTimer::timeout, timer,
                     [state = m_state, ticks, counted, timer, onOpen = std::move(onOpen)] {
                         // With ticks at 3, two timeouts return here and the third opens the gate.
                         if (++*counted < ticks)
                             return;
                         timer->stop();
                         {
                             std::lock_guard lock(state->mutex);
                             state->open = true;
                         }
                         state->changed.notify_all();
                         // Called with the mutex released, so the callback may ask reached() or
                         // passed() without a deadlock.
                         if (onOpen)
                             onOpen();
                     });
    timer->start();
}

bool EventLoopGate::openedByLoop() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->open;
}

}  // namespace velmarine::testing

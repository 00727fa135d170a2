/*
 * Runs tasks on one worker thread out of two lists under one mutex: m_ready in running order and
 * m_timed by deadline. post() and the worker move due timers from the second to the first; new
 * tasks, changes of a fake clock and stop() wake the worker. Tasks run with the mutex released, so
 * they may post or cancel themselves, and a repeating timer returns to m_timed after its tick.
 */
#include "platform/util/serial_queue.h"

#include <future>
#include <utility>

#include <pthread.h>

namespace velmarine::util {

SerialQueue::SerialQueue(std::string label, std::shared_ptr<MonotonicClock> clock)
    : m_label(std::move(label))
    , m_clock(std::move(clock))
{
    if (!m_clock->isReal()) {
        // Taking the mutex keeps this wake from falling between the worker's look at the clock and
        // its wait, where it would be lost.
        m_clockListener = m_clock->addListener([this] {
            std::lock_guard lock(m_mutex);
            m_wake.notify_all();
        });
    }
    m_thread = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue()
{
    stop();
}

void SerialQueue::stop()
{
    // Done before m_mutex is taken: the clock calls the listener under its own lock and the
    // listener then takes m_mutex, so the opposite order could deadlock.
    if (m_clockListener)
        m_clock->removeListener(std::exchange(m_clockListener, 0));
    std::deque<Entry> dropped;
    std::multimap<Duration, Entry> droppedTimed;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_ready);
        droppedTimed.swap(m_timed);
    }
    // The dropped tasks are destroyed outside the lock: what they hold may post again.
    dropped.clear();
    droppedTimed.clear();
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (isCurrent())
            m_thread.detach();  // destroyed by its own task: nothing left to wait for
        else
            m_thread.join();
    }
}

SerialQueue::TaskId SerialQueue::post(Task task)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        lock.unlock();
        return 0;  // the task is dropped unrun, outside the lock
    }
    // Whatever is due already runs before the new task: waitIdle() right after
    // a clock step then also waits for the timers that step made due.
    collectDue(m_clock->now());
    const TaskId id = m_nextId++;
    m_ready.push_back({id, std::move(task), Duration{0}, Duration{0}});
    m_wake.notify_all();
    return id;
}

SerialQueue::TaskId SerialQueue::postDelayed(Duration delay, Task task)
{
    return schedule(m_clock->now() + delay, Duration{0}, std::move(task));
}

SerialQueue::TaskId SerialQueue::startRepeating(Duration interval, Task task, Duration firstDelay)
{
    // Zero marks a one-shot entry, so a repeating timer gets at least 1 ns.
    if (interval <= Duration{0})
        interval = Duration{1};
    return schedule(m_clock->now() + firstDelay, interval, std::move(task));
}

SerialQueue::TaskId SerialQueue::schedule(Duration deadline, Duration interval, Task task)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        lock.unlock();
        return 0;
    }
    const TaskId id = m_nextId++;
    // The deadline is also kept in the entry, since run() computes the next tick from it after the
    // map key is gone.
    m_timed.emplace(deadline, Entry{id, std::move(task), interval, deadline});
    m_wake.notify_all();
    return id;
}

bool SerialQueue::cancel(TaskId id)
{
    std::lock_guard lock(m_mutex);
    // A running timer is in neither list, so cancelling it sets a flag that run() reads before
    // scheduling the next tick. A second cancel finds the flag set, then nothing in the lists, and
    // returns false.
    if (id == m_running && !m_runningCancelled) {
        m_runningCancelled = true;
        return true;
    }
    for (auto it = m_ready.begin(); it != m_ready.end(); ++it) {
        if (it->id == id) {
            m_ready.erase(it);
            return true;
        }
    }
    for (auto it = m_timed.begin(); it != m_timed.end(); ++it) {
        if (it->second.id == id) {
            m_timed.erase(it);
            return true;
        }
    }
    return false;
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::waitIdle()
{
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    if (post([done] { done->set_value(); }) == 0)
        return;
    future.wait();
}

void SerialQueue::collectDue(Duration now)
{
    // Timers with equal deadlines move in the order they were added, which std::multimap keeps.
    while (!m_timed.empty() && m_timed.begin()->first <= now) {
        m_ready.push_back(std::move(m_timed.begin()->second));
        m_timed.erase(m_timed.begin());
    }
}

void SerialQueue::run()
{
    // Linux accepts at most 15 characters and the terminator here; a longer name would be refused.
    pthread_setname_np(pthread_self(), m_label.substr(0, 15).c_str());
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Duration now = m_clock->now();
        collectDue(now);
        if (m_ready.empty()) {
            // A fake clock cannot be waited on by time; its listener ends the wait instead.
            if (m_timed.empty() || !m_clock->isReal())
                m_wake.wait(lock);
            else
                m_wake.wait_for(lock, m_timed.begin()->first - now);
            continue;
        }

        Entry entry = std::move(m_ready.front());
        m_ready.pop_front();
        m_running = entry.id;
        m_runningCancelled = false;
        lock.unlock();
        entry.task();
        lock.lock();
        m_running = 0;
        if (entry.interval > Duration{0} && !m_runningCancelled && !m_stopping) {
            Duration next = entry.deadline + entry.interval;
            const Duration after = m_clock->now();
            // With a 10 ms interval and a tick due at 100, the next is due at 110. If the task
            // ends at 115, 110 stands and the tick runs at once; if it ends at 125, 120 has passed
            // too and the schedule restarts at 125.
            if (next + entry.interval < after)
                next = after;
            entry.deadline = next;
            m_timed.emplace(next, std::move(entry));
        }
    }
}

}  // namespace velmarine::util

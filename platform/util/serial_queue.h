#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform_export.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::util {

// One worker thread running tasks one at a time: posted tasks in FIFO order,
// delayed tasks when their time on the queue's clock has come, and repeating
// timers whose ticks keep to start + n * interval instead of drifting.
class VELMARINE_PLATFORM_EXPORT SerialQueue
{
public:
    using Task = std::function<void()>;
    using Duration = MonotonicClock::Duration;
    using TaskId = std::uint64_t;

    explicit SerialQueue(std::string label, std::shared_ptr<MonotonicClock> clock = MonotonicClock::system());
    // Stops the queue (see stop()).
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const std::string &label() const { return m_label; }
    const std::shared_ptr<MonotonicClock> &clock() const { return m_clock; }

    // Both return 0 (and drop the task) once the queue is stopped.
    TaskId post(Task task);
    TaskId postDelayed(Duration delay, Task task);
    // First tick after firstDelay, then every interval. A tick that falls more
    // than one interval behind restarts the schedule from now.
    TaskId startRepeating(Duration interval, Task task, Duration firstDelay);
    TaskId startRepeating(Duration interval, Task task) { return startRepeating(interval, std::move(task), interval); }

    // Cancels a task that has not started, or stops a repeating timer (also from
    // inside its own tick). Returns false when there was nothing left to cancel.
    bool cancel(TaskId id);

    // True on the queue's own worker thread.
    bool isCurrent() const;

    // Blocks until every task posted before this call has run. Never call it on the queue.
    // Returns at once on a stopped queue.
    void waitIdle();

    // Drops what has not started, lets the running task finish and joins the
    // thread. Tasks posted afterwards are dropped unrun. Safe to call twice.
    void stop();

private:
    struct Entry
    {
        TaskId id;
        Task task;
        Duration interval{0};  // zero for one-shot tasks
        Duration deadline{0};
    };

    TaskId schedule(Duration deadline, Duration interval, Task task);
    void collectDue(Duration now);  // under m_mutex: moves due timers to the ready list
    void run();

    const std::string m_label;
    const std::shared_ptr<MonotonicClock> m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_ready;
    std::multimap<Duration, Entry> m_timed;
    TaskId m_nextId = 1;
    TaskId m_running = 0;
    bool m_runningCancelled = false;
    bool m_stopping = false;
    int m_clockListener = 0;
    std::thread m_thread;
};

}  // namespace velmarine::util

/*
 * Checks a queue that runs tasks one at a time on a thread of its own: order, delays, repetition,
 * cancelling and shutdown. The tests post lambdas that record into locals captured by reference,
 * let the queue drain, then compare. Where a FakeClock is shared with the queue, time moves only
 * by advance(), and a waitIdle() after it lets the tasks now due finish before anything is
 * checked. Those captured locals are mostly declared after the queue and so destroyed before it,
 * which means a test must leave nothing that could still run at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "platform/util/serial_queue.h"

using namespace std::chrono_literals;
using velmarine::util::FakeClock;
using velmarine::util::SerialQueue;

namespace {

// Records what ran, in order, from the queue's thread.
struct Log
{
    std::mutex mutex;
    std::vector<int> items;
    void add(int v)
    {
        std::lock_guard lock(mutex);
        items.push_back(v);
    }
    std::vector<int> snapshot()
    {
        std::lock_guard lock(mutex);
        return items;
    }
};

}  // namespace

TEST(SerialQueue, RunsPostedTasksInOrderOnItsOwnThread)
{
    SerialQueue queue("test.order");
    Log log;
    std::atomic<bool> allOnQueue{true};
    for (int i = 0; i < 200; ++i)
        queue.post([&, i] {
            // The load and the store are separate steps, which is enough because only the queue's
            // thread writes the flag.
            allOnQueue = allOnQueue && queue.isCurrent();
            log.add(i);
        });
    queue.waitIdle();
    const auto items = log.snapshot();
    ASSERT_EQ(items.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(items[i], i);
    EXPECT_TRUE(allOnQueue);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, DelayedTasksRunWhenTheFakeClockReachesThem)
{
    auto clock = std::make_shared<FakeClock>();
    SerialQueue queue("test.delay", clock);
    Log log;
    // Posted out of order, so the result shows sorting by due time and not by order of posting.
    queue.postDelayed(30ms, [&] { log.add(30); });
    queue.postDelayed(10ms, [&] { log.add(10); });
    queue.postDelayed(20ms, [&] { log.add(20); });
    queue.waitIdle();
    // waitIdle() returned although three tasks are pending: it does not wait for those that are
    // not due yet.
    EXPECT_TRUE(log.snapshot().empty());

    // A task due exactly now runs too: at 20 ms both the 10 and the 20 have gone, and the 30 still
    // waits.
    clock->advance(20ms);
    queue.waitIdle();
    EXPECT_EQ(log.snapshot(), (std::vector<int>{10, 20}));
    clock->advance(10ms);
    queue.waitIdle();
    EXPECT_EQ(log.snapshot(), (std::vector<int>{10, 20, 30}));
}

TEST(SerialQueue, RepeatingTimerKeepsToItsScheduleAndStopsWhenCancelled)
{
    auto clock = std::make_shared<FakeClock>();
    SerialQueue queue("test.repeat", clock);
    std::vector<std::chrono::nanoseconds> ticks;
    std::mutex mutex;
    const auto id = queue.startRepeating(
        20ms,
        [&] {
            std::lock_guard lock(mutex);
            // Records when the tick ran, which can be later than when it was due.
            ticks.push_back(clock->now());
        },
        20ms);

    // Step in uneven amounts: ticks land on the 20 ms grid, not on the steps.
    for (auto step : {7ms, 15ms, 18ms, 20ms, 3ms}) {
        // The clock reads 7, 22, 40, 60 and 63 ms in turn. The tick due at 20 runs at 22, and the
        // next still comes at 40, not 42: a late tick does not shift those after it.
        clock->advance(step);
        queue.waitIdle();
    }
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(ticks.size(), 3u);  // 20, 40, 60 are due by 63
        EXPECT_EQ(ticks[0], 22ms);
        EXPECT_EQ(ticks[1], 40ms);
        EXPECT_EQ(ticks[2], 60ms);
    }

    EXPECT_TRUE(queue.cancel(id));
    // Without the cancel, the ticks at 80, 100, 120, 140 and 160 ms would fall due here.
    clock->advance(100ms);
    queue.waitIdle();
    std::lock_guard lock(mutex);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST(SerialQueue, RepeatingTimerCanStopItselfFromItsTick)
{
    auto clock = std::make_shared<FakeClock>();
    SerialQueue queue("test.selfstop", clock);
    std::atomic<int> ticks{0};
    // Declared ahead so that the tick can capture it. The fake clock stands still until the loop
    // below, so the id is assigned before a tick reads it.
    SerialQueue::TaskId id = 0;
    std::promise<void> started;
    queue.post([&] { started.set_value(); });
    started.get_future().wait();
    id = queue.startRepeating(10ms, [&] {
        if (++ticks == 2)
            queue.cancel(id);
    });
    for (int i = 0; i < 5; ++i) {
        // Five ticks would fall due over these steps; the second cancels the timer from inside its
        // own run.
        clock->advance(10ms);
        queue.waitIdle();
    }
    EXPECT_EQ(ticks.load(), 2);
}

TEST(SerialQueue, CancelledTasksNeverRun)
{
    auto clock = std::make_shared<FakeClock>();
    SerialQueue queue("test.cancel", clock);
    Log log;
    std::promise<void> gate;
    auto gateFuture = gate.get_future().share();
    // Holds the queue's thread, so the tasks posted next are certainly still waiting when they are
    // cancelled.
    queue.post([gateFuture] { gateFuture.wait(); });
    const auto posted = queue.post([&] { log.add(1); });
    const auto delayed = queue.postDelayed(5ms, [&] { log.add(2); });
    queue.post([&] { log.add(3); });
    EXPECT_TRUE(queue.cancel(posted));
    EXPECT_TRUE(queue.cancel(delayed));
    // The first cancel already removed it, so a second one finds nothing and says so.
    EXPECT_FALSE(queue.cancel(posted));
    gate.set_value();
    clock->advance(10ms);
    queue.waitIdle();
    EXPECT_EQ(log.snapshot(), (std::vector<int>{3}));
}

TEST(SerialQueue, RealClockDelaysWaitRoughlyTheirTime)
{
    SerialQueue queue("test.real");
    std::promise<std::chrono::steady_clock::time_point> ran;
    const auto start = std::chrono::steady_clock::now();
    queue.postDelayed(30ms, [&] { ran.set_value(std::chrono::steady_clock::now()); });
    const auto at = ran.get_future().get();
    // Only a lower bound, since a busy machine may run the task late. The start is taken before
    // posting, so the delay cannot look shorter than it was.
    EXPECT_GE(at - start, 30ms);
}

TEST(SerialQueue, DestructionDropsPendingWork)
{
    std::atomic<int> ran{0};
    {
        SerialQueue queue("test.teardown");
        queue.postDelayed(10s, [&] { ++ran; });
        queue.post([&] { ++ran; });
        // Lets the immediate task finish; the 10 s one is still waiting when the block ends and
        // destroys the queue.
        queue.waitIdle();
    }
    EXPECT_EQ(ran.load(), 1);
}

// A stop lets the running task finish, drops what waits, joins the thread and
// refuses later work, even work posted by a dropped task's destructor.
TEST(SerialQueue, StopFinishesTheRunningTaskAndRefusesEverythingAfter)
{
    SerialQueue queue("test.stop");
    std::atomic<int> ran{0};
    std::promise<void> started;
    std::promise<void> release;
    queue.post([&, wait = release.get_future().share()] {
        started.set_value();
        wait.wait();
        ++ran;
    });
    started.get_future().wait();
    // Destroyed unrun by the stop; it posts once more as it goes.
    auto poster = std::shared_ptr<int>(new int(0), [&](int *p) {
        // Runs while the queue drops the task. A stop that destroyed tasks under a lock post()
        // also takes would hang here. An id of 0 means refused.
        EXPECT_EQ(queue.post([&] { ++ran; }), 0u);
        delete p;
    });
    queue.post([&ran, poster] { ran += 100; });
    // Falls due while the running task is held for 50 ms below, yet is dropped like the rest.
    queue.postDelayed(1ms, [&] { ran += 100; });
    // Leaves the copy in the posted lambda as the last one, so the deleter runs when the queue
    // destroys that task.
    poster.reset();

    auto stopping = std::async(std::launch::async, [&] { queue.stop(); });
    EXPECT_EQ(stopping.wait_for(50ms), std::future_status::timeout);  // waits for the running task
    release.set_value();
    stopping.get();
    // Only the running task counted; a dropped task that ran would have added 100.
    EXPECT_EQ(ran.load(), 1);

    EXPECT_EQ(queue.post([&] { ++ran; }), 0u);
    EXPECT_EQ(queue.postDelayed(1ms, [&] { ++ran; }), 0u);
    queue.waitIdle();  // returns on a stopped queue
    queue.stop();
    EXPECT_EQ(ran.load(), 1);
}

// The waits and the event-loop gate that every other test leans on.
#include <gtest/gtest.h>

#include <QTimer>

#include <QCoroTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/support/blocking_wait.h"
#include "tests/support/event_loop_gate.h"

namespace velmarine::testing {
namespace {

using namespace std::chrono_literals;

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int value)
{
    co_await QCoro::sleepFor(delay);
    co_return value;
}

QCoro::Task<> failAfter(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
    throw std::logic_error("failed on purpose");
}

// A wait sleeps in the event loop: over 200 ms with nothing to do it looks at
// its condition every few milliseconds, not thousands of times.
TEST(ProcessEventsUntil, SleepsBetweenLooks)
{
    int looks = 0;
    EXPECT_FALSE(processEventsUntil(
        [&] {
            ++looks;
            return false;
        },
        200ms));
    EXPECT_GE(looks, 2);
    EXPECT_LT(looks, 200) << "the wait spins";
}

// A condition another thread changes without posting anything is still seen;
// an event that makes the condition true ends the wait; a wait inside a
// condition is allowed.
TEST(ProcessEventsUntil, SeesChangesFromOtherThreadsEventsAndNestedWaits)
{
    std::atomic<bool> set{false};
    std::thread other([&] {
        std::this_thread::sleep_for(30ms);
        set = true;
    });
    EXPECT_TRUE(processEventsUntil([&] { return set.load(); }, 10s));
    other.join();

    bool fired = false;
    QTimer::singleShot(20ms, [&] { fired = true; });
    EXPECT_TRUE(processEventsUntil([&] { return fired; }, 10s));

    // A slot that runs during the wait waits itself, for a later timer.
    bool innerDone = false;
    bool outerDone = false;
    QTimer::singleShot(10ms, [&] {
        QTimer::singleShot(20ms, [&] { innerDone = true; });
        outerDone = processEventsUntil([&] { return innerDone; }, 10s);
    });
    EXPECT_TRUE(processEventsUntil([&] { return outerDone; }, 10s));
    EXPECT_TRUE(innerDone);
}

TEST(BlockingWait, ReturnsTheValueRethrowsTheErrorAndGivesUpOnALostResume)
{
    EXPECT_EQ(blockingWait(answerAfter(10ms, 7)), 7);
    EXPECT_THROW(blockingWait(failAfter(10ms)), std::logic_error);
    EXPECT_THROW(blockingWait(answerAfter(100ms, 1), 10ms), std::runtime_error);
    // The task given up on finishes later, harmlessly.
    runEventLoopFor(200ms);
}

// The gate opens once the loop has ticked; a thread held up keeps it shut
// until the waiter's own limit.
TEST(EventLoopGate, OpensWhenTheLoopTurnsAndNotWhenTheThreadIsHeld)
{
    EventLoopGate turning;
    std::thread worker(turning.waiter());
    ASSERT_TRUE(processEventsUntil([&] { return turning.reached(); }));
    bool opened = false;
    turning.openAfterTicks(10, [&] { opened = true; });
    EXPECT_TRUE(processEventsUntil([&] { return turning.passed(); }));
    worker.join();
    EXPECT_TRUE(turning.openedByLoop());
    EXPECT_TRUE(opened);

    EventLoopGate held;
    std::thread blocked(held.waiter(100ms));
    held.openAfterTicks(10);
    blocked.join();  // this thread waits here, so its loop cannot turn
    EXPECT_TRUE(held.passed());
    EXPECT_FALSE(held.openedByLoop());
}

}  // namespace
}  // namespace velmarine::testing

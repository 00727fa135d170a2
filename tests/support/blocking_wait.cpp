#include "tests/support/blocking_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace velmarine::testing {

using namespace std::chrono_literals;

namespace {

// Sanitized builds run several times slower, the processes a test starts too:
// a wait sized for a normal build gets that much longer there.
#ifdef VELMARINE_SANITIZED_BUILD
constexpr int kSlowBuildFactor = 4;
#else
constexpr int kSlowBuildFactor = 1;
#endif

// How soon a wait notices a change made by another thread that posted nothing
// (a frame counter, a level measured on a streaming thread).
constexpr auto kLookAgain = 5ms;

struct Unit
{ };

QCoro::Task<Unit> asUnit(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return Unit{};
}

// One pass of the event loop: handles what is pending, or sleeps until an event
// or a timer is due. (processEvents with a maximum time never sleeps: it drops
// WaitForMoreEvents, and a loop around it spins a core.)
void waitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace

void blockingWait(QCoro::Task<> task, std::chrono::milliseconds timeout)
{
    blockingWait(asUnit(std::move(task)), timeout);
}

std::chrono::milliseconds forThisBuild(std::chrono::milliseconds wait)
{
    return wait * kSlowBuildFactor;
}

bool processEventsUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    timeout = forThisBuild(timeout);
    const QDeadlineTimer deadline(timeout);
    // Wakes the sleeping loop to look again, and at the deadline.
    QTimer lookAgain;
    lookAgain.start(std::min<std::chrono::milliseconds>(kLookAgain, timeout));
    while (true) {
        waitForEvents();
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
    }
}

void runEventLoopFor(std::chrono::milliseconds time)
{
    const QDeadlineTimer deadline(time, Qt::PreciseTimer);
    QTimer end;
    end.setTimerType(Qt::PreciseTimer);
    end.setSingleShot(true);
    end.start(time);
    while (!deadline.hasExpired())
        waitForEvents();
}

}  // namespace velmarine::testing

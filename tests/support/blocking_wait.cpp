#include "tests/support/blocking_wait.h"

namespace velmarine::testing {

namespace {
struct Unit
{ };

QCoro::Task<Unit> asUnit(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return Unit{};
}
}  // namespace

void blockingWait(QCoro::Task<> task, std::chrono::milliseconds timeout)
{
    blockingWait(asUnit(std::move(task)), timeout);
}

bool processEventsUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.hasExpired(timeout.count()))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

}  // namespace velmarine::testing

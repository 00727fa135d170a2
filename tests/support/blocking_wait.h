#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace velmarine::testing {

// Runs the event loop until the task finishes, then returns its value or
// rethrows its exception. QCoro's own waitFor() hangs when the task throws.
// Gives up with an exception after the timeout, so a lost resume fails the test
// instead of hanging it.
template<typename T>
T blockingWait(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T> &v, std::exception_ptr &e, bool &d) -> QCoro::Task<> {
        try {
            v.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto running = wrapper(std::move(task), value, error, done);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done) {
        if (elapsed.hasExpired(timeout.count()))
            throw std::runtime_error("blockingWait: timed out");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

void blockingWait(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the event loop until the predicate holds or the timeout passes.
bool processEventsUntil(const std::function<bool()> &done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace velmarine::testing

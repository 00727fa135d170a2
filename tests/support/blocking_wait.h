#pragma once

#include <QCoreApplication>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velmarine::testing {

// Runs the event loop until the predicate holds or the timeout passes. The
// thread sleeps in the event loop between looks: it looks again after every
// batch of events and at least every few milliseconds, for predicates on state
// that other threads change without posting anything. A sanitized build gives
// every wait four times as long.
bool processEventsUntil(const std::function<bool()> &done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A wait sized for a normal build, as long as it must be in this build (four
// times as long in a sanitized one); for blocking waits such as
// QProcess::waitForFinished.
std::chrono::milliseconds forThisBuild(std::chrono::milliseconds wait);

// Runs the event loop for this long, asleep whenever nothing is due.
void runEventLoopFor(std::chrono::milliseconds time);

// Runs the event loop until the task finishes, then returns its value or
// rethrows its exception. QCoro's own waitFor() hangs when the task throws.
// Gives up with an exception after the timeout, so a lost resume fails the test
// instead of hanging it.
template<typename T>
T blockingWait(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    // Shared with the coroutine below: a task that outlives a time-out
    // finishes into it later, not into this function's finished frame.
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto wrapper = [](QCoro::Task<T> t, std::shared_ptr<Outcome> o) -> QCoro::Task<> {
        try {
            o->value.emplace(co_await std::move(t));
        } catch (...) {
            o->error = std::current_exception();
        }
        o->done = true;
    };
    auto running = wrapper(std::move(task), outcome);
    if (!processEventsUntil([&outcome] { return outcome->done; }, timeout))
        throw std::runtime_error("blockingWait: timed out");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}

void blockingWait(QCoro::Task<> task, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace velmarine::testing

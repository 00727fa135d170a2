#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace velmarine::session {

// A running timer; it stops when this goes.
class CallTimer
{
public:
    virtual ~CallTimer() = default;
};

// The wall clock and the timers a room call runs on; tests drive a manual one.
class CallClock
{
public:
    virtual ~CallClock() = default;

    // Milliseconds since the epoch.
    virtual qint64 nowMs() const = 0;
    // Calls tick after interval, then every interval when repeating.
    virtual std::unique_ptr<CallTimer> start(std::chrono::milliseconds interval, bool repeating,
                                             std::function<void()> tick) = 0;

    // The computer's clock and Qt timers on the calling thread.
    static std::shared_ptr<CallClock> system();
};

}  // namespace velmarine::session

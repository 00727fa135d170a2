#pragma once

#include <functional>
#include <memory>

namespace velmarine::desktop {

// Tells the recorder that the computer is about to sleep, and holds the sleep
// back while a recording's file is open. Methods may be called from any thread;
// the sleep handler runs on the thread that learns of the sleep.
class SleepMonitor
{
public:
    virtual ~SleepMonitor() = default;

    // Installs the will-sleep handler, replacing any earlier one.
    virtual void observe(std::function<void()> onSleep) = 0;
    virtual void stopObserving() = 0;

    // Delays the sleep until release() (or until the system gives up waiting).
    virtual void hold() = 0;
    virtual void release() = 0;

    // logind on the system bus; without a system bus it never reports a sleep.
    static std::shared_ptr<SleepMonitor> system();
};

}  // namespace velmarine::desktop

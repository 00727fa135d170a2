#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/platform_export.h"

namespace velmarine::util {

// The monotonic clock the host's timing runs on; tests inject a FakeClock.
class VELMARINE_PLATFORM_EXPORT MonotonicClock
{
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~MonotonicClock() = default;

    // Time since an arbitrary fixed origin.
    virtual Duration now() const = 0;
    double nowSeconds() const { return std::chrono::duration<double>(now()).count(); }

    // True when waiting for a deadline means waiting real time. A fake clock only
    // moves when told, and wakes its listeners when it does.
    virtual bool isReal() const { return true; }
    virtual int addListener(std::function<void()> listener)
    {
        (void)listener;
        return 0;
    }
    virtual void removeListener(int id) { (void)id; }

    static std::shared_ptr<MonotonicClock> system();
};

// A clock that stands still until advance() is called.
class VELMARINE_PLATFORM_EXPORT FakeClock : public MonotonicClock
{
public:
    Duration now() const override;
    bool isReal() const override { return false; }
    int addListener(std::function<void()> listener) override;
    void removeListener(int id) override;

    void advance(Duration by);
    void set(Duration to);

private:
    void notify();

    mutable std::mutex m_mutex;  // guards m_now
    Duration m_now{0};
    // Held while listeners run, so a removed listener is never called afterwards.
    // Separate from m_mutex: a listener may take a lock whose holder reads now().
    std::mutex m_listenerMutex;
    int m_nextId = 1;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
};

}  // namespace velmarine::util

#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <mutex>

#include "platform/desktop/sleep_monitor.h"

namespace velmarine::desktop {

// logind's PrepareForSleep signal and a "delay" sleep inhibitor, over the
// system bus. Create it on the main thread: the signal arrives there.
class LogindSleepMonitor final : public QObject, public SleepMonitor
{
    Q_OBJECT
public:
    LogindSleepMonitor();

    void observe(std::function<void()> onSleep) override;
    void stopObserving() override;
    void hold() override;
    void release() override;

private slots:
    void prepareForSleep(bool starting);

private:
    std::mutex m_mutex;  // guards the two fields below
    std::function<void()> m_onSleep;
    QDBusUnixFileDescriptor m_inhibitor;  // valid while the sleep is held back
    bool m_connected = false;
};

}  // namespace velmarine::desktop

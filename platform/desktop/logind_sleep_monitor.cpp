/*
 * Learns from logind over the system bus that a sleep is about to start, and can delay it by
 * holding an inhibitor descriptor. The constructor subscribes to the signal, observe() stores the
 * handler and prepareForSleep() calls it. hold() and release() take and drop the descriptor; one
 * mutex guards it and the handler, since callers may be on other threads.
 */
#include "platform/desktop/logind_sleep_monitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>

namespace velmarine::desktop {

namespace {

Q_LOGGING_CATEGORY(lcSleep, "velmarine.recorder.sleep")

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kInhibitTimeoutMs = 2000;

}  // namespace

std::shared_ptr<SleepMonitor> SleepMonitor::system()
{
    return std::make_shared<LogindSleepMonitor>();
}

LogindSleepMonitor::LogindSleepMonitor()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    m_connected = bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                              SLOT(prepareForSleep(bool)));
}

void LogindSleepMonitor::observe(std::function<void()> onSleep)
{
    std::lock_guard lock(m_mutex);
    m_onSleep = std::move(onSleep);
}

void LogindSleepMonitor::stopObserving()
{
    std::lock_guard lock(m_mutex);
    m_onSleep = nullptr;
}

void LogindSleepMonitor::hold()
{
    // Written only in the constructor, so it is read without the lock.
    if (!m_connected)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Velmarine") << QStringLiteral("Finishing the recording")
         << QStringLiteral("delay");
    // Blocks the calling thread for up to two seconds, so the mutex is taken only once the answer
    // is in.
    const QDBusReply<QDBusUnixFileDescriptor> reply = QDBusConnection::systemBus().call(call, QDBus::Block,
                                                                                        kInhibitTimeoutMs);
    if (!reply.isValid()) {
        qCWarning(lcSleep) << "No sleep inhibitor:" << reply.error().message();
        return;
    }
    std::lock_guard lock(m_mutex);
    // Replaces any descriptor from an earlier hold(), so one release() is enough after several
    // holds.
    m_inhibitor = reply.value();
}

void LogindSleepMonitor::release()
{
    // Dropping the last copy of the descriptor closes it, which lets the sleep go on.
    std::lock_guard lock(m_mutex);
    m_inhibitor = QDBusUnixFileDescriptor();
}

void LogindSleepMonitor::prepareForSleep(bool starting)
{
    // logind sends true before the sleep and false after waking.
    if (!starting)
        return;
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_onSleep;
    }
    // Runs on a copy outside the lock, so the handler may call release() or stopObserving()
    // without deadlocking on the non-recursive mutex.
    if (handler)
        handler();
}

}  // namespace velmarine::desktop

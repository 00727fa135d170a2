/*
 * Backs the call's clock with the system time and with QTimer. Each started timer is an object the
 * caller owns, and its lifetime is the timer's: destroying it ends the ticks.
 */
#include "app/session/call/call_clock.h"

#include <QDateTime>
#include <QTimer>

namespace velmarine::session {

namespace {

class QtCallTimer final : public CallTimer
{
public:
    QtCallTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> tick)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeating);
        // The timer is its own context object, so tick runs on the timer's thread.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
        m_timer->start(interval);
    }

    // A tick may drop its own timer; deleting a QTimer inside its timeout is not safe.
    ~QtCallTimer() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

    QtCallTimer(const QtCallTimer &) = delete;
    QtCallTimer &operator=(const QtCallTimer &) = delete;

private:
    QTimer *m_timer;
};

class SystemCallClock final : public CallClock
{
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }

    // Discarding the result stops the timer before its first tick; a single shot has to be held
    // until it fires.
    std::unique_ptr<CallTimer> start(std::chrono::milliseconds interval, bool repeating,
                                     std::function<void()> tick) override
    {
        return std::make_unique<QtCallTimer>(interval, repeating, std::move(tick));
    }
};

}  // namespace

std::shared_ptr<CallClock> CallClock::system()
{
    return std::make_shared<SystemCallClock>();
}

}  // namespace velmarine::session

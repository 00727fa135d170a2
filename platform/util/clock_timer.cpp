/*
 * Emits timeout() from one of two sources, chosen by the clock: a real clock drives a QTimer,
 * while any other leaves a deadline that checkDeadline() compares with the clock after its
 * listener has reported a change. Both paths share m_active and m_repeating, which start() sets.
 */
#include "platform/util/clock_timer.h"

#include <QCoreApplication>
#include <QPointer>

namespace velmarine::util {

ClockTimer::ClockTimer(std::shared_ptr<util::MonotonicClock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : util::MonotonicClock::system())
{
    m_realTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_realTimer, &QTimer::timeout, this, [this] {
        // Cleared before the signal, so a slot sees an inactive timer and may call start() again
        // without having that undone.
        if (!m_repeating)
            m_active = false;
        emit timeout();
    });
    if (!m_clock->isReal()) {
        // The listener runs while the clock holds its listener lock: it only posts
        // a check to this object's thread and never touches the clock itself.
        QPointer<ClockTimer> self(this);
        m_listenerId = m_clock->addListener([self] {
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    if (self)
                        self->checkDeadline();
                },
                Qt::QueuedConnection);
        });
    }
}

ClockTimer::~ClockTimer()
{
    if (m_listenerId)
        m_clock->removeListener(m_listenerId);
}

void ClockTimer::start(std::chrono::milliseconds interval, bool repeating)
{
    m_active = true;
    m_repeating = repeating;
    m_interval = std::max(interval, std::chrono::milliseconds(0));
    if (m_clock->isReal()) {
        m_realTimer.setSingleShot(!repeating);
        m_realTimer.start(m_interval);
        return;
    }
    // No check is posted here: on a fake clock even a zero interval waits for the next advance()
    // or set().
    m_deadline = m_clock->now() + m_interval;
}

void ClockTimer::stop()
{
    m_active = false;
    m_realTimer.stop();
}

void ClockTimer::checkDeadline()
{
    // Checks queued before a stop() or a restart still arrive, and end here.
    if (!m_active || m_clock->now() < m_deadline)
        return;
    // The next deadline counts from now: with a 10 ms interval and a clock moved from 0 to 35 ms,
    // one tick fires and the next is due at 45 ms. The 1 ns minimum keeps a zero interval from
    // firing again while the clock stands still.
    if (m_repeating)
        m_deadline = m_clock->now() + std::max<util::MonotonicClock::Duration>(m_interval, std::chrono::nanoseconds(1));
    else
        m_active = false;
    emit timeout();
}

}  // namespace velmarine::util

#include "app/session/recording/capture_schedule.h"

#include <algorithm>

namespace velmarine::session {

CaptureSchedule::CaptureSchedule(std::shared_ptr<util::MonotonicClock> clock, std::chrono::milliseconds interval,
                                 QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_timer(m_clock)
    , m_interval(std::max<util::MonotonicClock::Duration>(interval, std::chrono::milliseconds(1)))
{
    connect(&m_timer, &util::ClockTimer::timeout, this, &CaptureSchedule::onTimer);
}

void CaptureSchedule::start()
{
    m_start = m_clock->now();
    armFor(1);
}

void CaptureSchedule::onTimer()
{
    // The grid point the clock has reached; never one before the point waited
    // for, should the timer's whole milliseconds wake it a little early.
    const std::int64_t reached = std::max(m_next, (m_clock->now() - m_start) / m_interval);
    armFor(reached + 1);
    emit tick();
}

void CaptureSchedule::armFor(std::int64_t index)
{
    m_next = index;
    const auto wait = m_start + index * m_interval - m_clock->now();
    // Whole milliseconds, rounded up: a tick is never early by the rounding.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait);
    m_timer.start(std::max(waitMs, std::chrono::milliseconds(0)), false);
}

}  // namespace velmarine::session

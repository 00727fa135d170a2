/*
 * Counts a recording's seconds by adding one per timer timeout, not by comparing clock readings. A
 * new start resets the count, and a stop leaves it readable.
 */
#include "app/core/recording_clock.h"

#include "platform/util/clock_timer.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::core {

RecordingClock::RecordingClock(QObject *parent)
    : QObject(parent)
    , m_timerClock(util::MonotonicClock::system())
{
}

// Defined here because the unique_ptr needs ClockTimer's full type, which the header only
// declares.
RecordingClock::~RecordingClock() = default;

void RecordingClock::start()
{
    if (m_running)
        return;
    m_running = true;
    m_elapsed = std::chrono::milliseconds(0);
    m_timer = std::make_unique<util::ClockTimer>(m_timerClock);
    connect(m_timer.get(), &util::ClockTimer::timeout, this, [this] {
        m_elapsed += std::chrono::seconds(1);
        emit changed();
    });
    m_timer->start(std::chrono::seconds(1), true);
    emit changed();
}

void RecordingClock::stop()
{
    if (!m_running)
        return;
    m_timer.reset();
    m_running = false;
    emit changed();
}

void RecordingClock::setTimerClock(std::shared_ptr<util::MonotonicClock> clock)
{
    // A running timer keeps its clock; the new one serves the next start().
    m_timerClock = std::move(clock);
}

}  // namespace velmarine::core

/*
 * Moves the scroll position one step per timer tick, with sync deciding from the teleprompter's
 * state whether the timer runs.
 */
#include "app/prompter/auto_scroller.h"

#include <chrono>

#include "app/prompter/scroll_position.h"
#include "app/prompter/teleprompter.h"
#include "platform/util/clock_timer.h"

namespace velmarine::prompter {

AutoScroller::AutoScroller(Teleprompter &teleprompter, ScrollPosition &position, QObject *parent)
    : QObject(parent)
    , m_teleprompter(teleprompter)
    , m_position(position)
    , m_timer(std::make_unique<util::ClockTimer>(teleprompter.timerClock()))
{
    connect(m_timer.get(), &util::ClockTimer::timeout, this, &AutoScroller::tick);
}

// Defined here because the header only declares ClockTimer, and unique_ptr needs the full type to
// delete it.
AutoScroller::~AutoScroller() = default;

bool AutoScroller::isRunning() const
{
    return m_timer->isActive();
}

void AutoScroller::sync()
{
    m_timer->stop();
    if (m_teleprompter.teleprompterShown() && m_teleprompter.autoScrolling())
        m_timer->start(std::chrono::milliseconds(kIntervalMs), true);
}

void AutoScroller::tick()
{
    const double next = m_position.offset() + kStep;
    // With an extent of 100, an offset of 98.5 would reach 100.4, so scrolling ends and the offset
    // stays at 98.5.
    if (next >= m_position.maxExtent()) {
        // Scrolling is on while the timer runs: this switches it off, and the
        // notification stops the timer.
        m_teleprompter.toggleAutoScroll();
        return;
    }
    m_position.jumpTo(next);
}

}  // namespace velmarine::prompter

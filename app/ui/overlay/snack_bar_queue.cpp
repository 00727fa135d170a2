/*
 * Holds one current bar and a first-in, first-out queue, and moves on when the timer fires, the
 * bar is hidden or its action is triggered. Listeners get currentChanged after the state is
 * updated, so they can read current() at once.
 */
#include "app/ui/overlay/snack_bar_queue.h"

#include "platform/util/clock_timer.h"

namespace velmarine::ui {

SnackBarQueue::SnackBarQueue(std::shared_ptr<util::MonotonicClock> clock, QObject *parent)
    : QObject(parent)
    , m_timer(new util::ClockTimer(std::move(clock), this))
{
    connect(m_timer, &util::ClockTimer::timeout, this, &SnackBarQueue::hideCurrent);
}

void SnackBarQueue::enqueue(SnackBar bar)
{
    m_pending.push_back(std::move(bar));
    if (!m_current)
        showNext();
}

void SnackBarQueue::hideCurrent()
{
    if (!m_current)
        return;
    m_timer->stop();
    m_current.reset();
    showNext();
}

void SnackBarQueue::triggerAction()
{
    if (!m_current)
        return;
    // Hide first: the action may queue a bar of its own.
    const auto action = m_current->action;
    // This resets m_current, which is why the action was copied first.
    hideCurrent();
    if (action)
        action();
}

void SnackBarQueue::clear()
{
    m_pending.clear();
    m_timer->stop();
    if (m_current) {
        m_current.reset();
        emit currentChanged();
    }
}

void SnackBarQueue::showNext()
{
    // The callers leave m_current empty, so this signal reports that no bar is showing.
    if (m_pending.empty()) {
        emit currentChanged();
        return;
    }
    m_current = std::move(m_pending.front());
    m_pending.pop_front();
    m_timer->start(m_current->duration, false);
    emit currentChanged();
}

}  // namespace velmarine::ui

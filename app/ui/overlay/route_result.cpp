/*
 * Records the closing value, then posts one resume per waiting coroutine to qApp.
 */
#include "app/ui/overlay/route_result.h"

#include <QCoreApplication>

namespace velmarine::ui {

void RouteCompletion::complete(const QVariant &value)
{
    if (m_done)
        return;
    m_done = true;
    m_value = value;
    // Moving the list out leaves no handle behind to be resumed twice.
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto waiter : waiters)
        QMetaObject::invokeMethod(
            qApp, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

}  // namespace velmarine::ui

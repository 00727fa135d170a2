#pragma once

#include <QObject>

#include <deque>
#include <memory>
#include <optional>

#include "app/ui/overlay/snack_bar.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::util {
class ClockTimer;
}

namespace velmarine::ui {

// Snack bars, one at a time: each is shown for its duration on the injected
// clock, then the next queued one follows.
class SnackBarQueue final : public QObject
{
    Q_OBJECT

public:
    explicit SnackBarQueue(std::shared_ptr<util::MonotonicClock> clock, QObject *parent = nullptr);

    void enqueue(SnackBar bar);
    const std::optional<SnackBar> &current() const { return m_current; }
    std::size_t pendingCount() const { return m_pending.size(); }

    // Hides the bar on screen at once (the next one follows).
    void hideCurrent();
    // Runs the current bar's action, then hides it.
    void triggerAction();
    // Drops the bar on screen and every queued one.
    void clear();

signals:
    // The bar on screen changed (a new one, or none).
    void currentChanged();

private:
    void showNext();

    util::ClockTimer *m_timer;
    std::optional<SnackBar> m_current;
    std::deque<SnackBar> m_pending;
};

}  // namespace velmarine::ui

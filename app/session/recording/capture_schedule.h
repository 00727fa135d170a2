#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/util/clock_timer.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::session {

// When the frame pump captures the stage: ticks on the grid start + n x interval
// of the clock. A tick the UI thread can only run late runs once and the grid
// points it overran are dropped, so after a stall the frames neither drift off
// their schedule nor come in a burst to catch up.
class CaptureSchedule final : public QObject
{
    Q_OBJECT

public:
    CaptureSchedule(std::shared_ptr<util::MonotonicClock> clock, std::chrono::milliseconds interval,
                    QObject *parent = nullptr);

    // The first tick one interval from now.
    void start();

signals:
    void tick();

private:
    void onTimer();
    // Waits for the grid point `index`.
    void armFor(std::int64_t index);

    std::shared_ptr<util::MonotonicClock> m_clock;
    util::ClockTimer m_timer;
    util::MonotonicClock::Duration m_interval;
    util::MonotonicClock::Duration m_start{0};
    std::int64_t m_next = 1;
};

}  // namespace velmarine::session

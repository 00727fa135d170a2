#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

#include "platform/util/monotonic_clock.h"

namespace velmarine::util {

// A timer that runs on an injectable clock: on the real clock it is a QTimer;
// on a FakeClock it fires on the UI thread after the clock has been advanced
// past its deadline, so tests move time by hand. Fires at most once per
// deadline passed; a repeating timer that falls behind catches up in one tick.
class ClockTimer final : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(std::shared_ptr<util::MonotonicClock> clock, QObject *parent = nullptr);
    ~ClockTimer() override;

    void start(std::chrono::milliseconds interval, bool repeating);
    void stop();
    bool isActive() const { return m_active; }
    const util::MonotonicClock &clock() const { return *m_clock; }

signals:
    void timeout();

private:
    void checkDeadline();

    std::shared_ptr<util::MonotonicClock> m_clock;
    QTimer m_realTimer;
    int m_listenerId = 0;
    bool m_active = false;
    bool m_repeating = false;
    std::chrono::milliseconds m_interval{0};
    util::MonotonicClock::Duration m_deadline{0};
};

}  // namespace velmarine::util

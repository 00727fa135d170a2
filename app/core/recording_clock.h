#pragma once

#include <QObject>

#include <chrono>
#include <memory>

namespace velmarine::util {
class ClockTimer;
class MonotonicClock;
}  // namespace velmarine::util

namespace velmarine::core {

// The time shown while a recording runs: whole seconds from the start, one
// notification per second.
class RecordingClock final : public QObject
{
    Q_OBJECT

public:
    explicit RecordingClock(QObject *parent = nullptr);
    ~RecordingClock() override;

    bool running() const { return m_running; }
    std::chrono::milliseconds elapsed() const { return m_elapsed; }

    // Counts from 0 and notifies. Nothing when the clock already runs.
    void start();
    // Stops counting and notifies; elapsed() keeps its value.
    void stop();
    // The clock the seconds are counted on (the system's by default).
    void setTimerClock(std::shared_ptr<util::MonotonicClock> clock);

signals:
    void changed();

private:
    std::shared_ptr<util::MonotonicClock> m_timerClock;
    std::unique_ptr<util::ClockTimer> m_timer;
    bool m_running = false;
    std::chrono::milliseconds m_elapsed{0};
};

}  // namespace velmarine::core

#pragma once

#include <QObject>

#include <memory>

namespace velmarine::util {
class ClockTimer;
}

namespace velmarine::prompter {

class ScrollPosition;
class Teleprompter;

// Scrolls the line list while the teleprompter is shown and scrolling: 1.9
// logical pixels every 50 ms (38 a second, whatever the text size). At the end
// of the list it switches scrolling off instead of taking the last step.
class AutoScroller final : public QObject
{
    Q_OBJECT

public:
    static constexpr double kStep = 1.9;
    static constexpr int kIntervalMs = 50;

    // Counts on the teleprompter's clock; both outlive the scroller.
    AutoScroller(Teleprompter &teleprompter, ScrollPosition &position, QObject *parent = nullptr);
    ~AutoScroller() override;

    // Restarts the timer, or stops it, from the teleprompter's state. Called on
    // every notification, so the first step after one comes a full interval
    // later; the offset is kept.
    void sync();
    bool isRunning() const;

private:
    void tick();

    Teleprompter &m_teleprompter;
    ScrollPosition &m_position;
    std::unique_ptr<util::ClockTimer> m_timer;
};

}  // namespace velmarine::prompter

#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace velmarine::testing {

// Shows whether an operation leaves this thread's event loop running while
// work it depends on goes on elsewhere. The test makes that work (a teardown
// job, a frame being processed, a file being finished) wait at the gate; a
// timer on this thread counts the loop's turns, as QCoro's tests do with their
// EventLoopChecker, and opens the gate after a few ticks. An operation that
// holds this thread until the work is done keeps the loop from ticking: the
// gate then opens only by its time limit, and openedByLoop() says no.
class EventLoopGate
{
public:
    EventLoopGate();
    ~EventLoopGate();
    EventLoopGate(const EventLoopGate &) = delete;
    EventLoopGate &operator=(const EventLoopGate &) = delete;

    // For the other thread: waits until the gate is open, or for the limit.
    // It may outlive the gate.
    std::function<void()> waiter(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Something waits, or has waited, at the gate.
    bool reached() const;
    // Something went through: the gate opened, or the limit passed.
    bool passed() const;

    // From now on the loop's turns are counted; the gate opens after `ticks`
    // of them, and then `onOpen` runs on this thread.
    void openAfterTicks(int ticks = 10, std::function<void()> onOpen = {});
    // The loop ticked often enough and opened the gate.
    bool openedByLoop() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QTimer> m_timer;
};

}  // namespace velmarine::testing

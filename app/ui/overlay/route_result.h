#pragma once

#include <QVariant>

#include <coroutine>
#include <memory>
#include <vector>

namespace velmarine::ui {

// The result of one overlay (sheet, dialog, menu): completed once, when the
// overlay closes, with the value it closed with (an invalid QVariant when it was
// dismissed or closed with no result). Shared, so that awaiting it never depends
// on the overlay widget still being alive.
class RouteCompletion
{
public:
    bool isDone() const { return m_done; }
    const QVariant &value() const { return m_value; }

    // The first completion wins; waiters resume from the event loop, never
    // inside the click or key handler that closed the overlay.
    void complete(const QVariant &value);
    void addWaiter(std::coroutine_handle<> waiter) { m_waiters.push_back(waiter); }

private:
    bool m_done = false;
    QVariant m_value;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// What `co_await route->result()` awaits; it owns a share of the completion.
class RouteFuture
{
public:
    explicit RouteFuture(std::shared_ptr<RouteCompletion> completion)
        : m_completion(std::move(completion))
    {
    }

    bool isDone() const { return m_completion->isDone(); }

    bool await_ready() const noexcept { return m_completion->isDone(); }
    void await_suspend(std::coroutine_handle<> waiter) { m_completion->addWaiter(waiter); }
    QVariant await_resume() const { return m_completion->value(); }

private:
    std::shared_ptr<RouteCompletion> m_completion;
};

}  // namespace velmarine::ui

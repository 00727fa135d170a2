#pragma once

#include <QString>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velmarine::rtc {

// A one-shot result filled in on the UI thread by an engine callback and
// awaited by one coroutine through a named awaiter:
//     auto waiter = untilDone(pending);
//     co_await waiter;
// QCoro copies what it awaits, so the awaiter holds the result by shared_ptr.
// The first resolve or fail wins; later ones are ignored, so a close that fails
// everything pending cannot race a late reply.
template<typename T>
class PendingResult
{
public:
    PendingResult() = default;
    PendingResult(const PendingResult &) = delete;
    PendingResult &operator=(const PendingResult &) = delete;

    bool done() const { return m_value.has_value() || m_error; }

    void resolve(T value)
    {
        if (done())
            return;
        m_value.emplace(std::move(value));
        wake();
    }
    void fail(const QString &message) { fail(std::make_exception_ptr(std::runtime_error(message.toStdString()))); }
    void fail(std::exception_ptr error)
    {
        if (done())
            return;
        m_error = std::move(error);
        wake();
    }

    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<PendingResult> result)
            : m_result(std::move(result))
        {
        }
        bool await_ready() const { return m_result->done(); }
        void await_suspend(std::coroutine_handle<> waiter) { m_result->m_waiter = waiter; }
        T await_resume()
        {
            if (m_result->m_error)
                std::rethrow_exception(m_result->m_error);
            return std::move(*m_result->m_value);
        }

    private:
        std::shared_ptr<PendingResult> m_result;
    };

private:
    void wake()
    {
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
};

template<typename T>
typename PendingResult<T>::Awaiter untilDone(std::shared_ptr<PendingResult<T>> result)
{
    return typename PendingResult<T>::Awaiter(std::move(result));
}

struct Done
{ };

}  // namespace velmarine::rtc

#pragma once

#include <QDebug>
#include <QString>

#include <QCoroTask>

#include <exception>

namespace velmarine::util {

namespace detail {

inline QCoro::Task<> logFailure(QCoro::Task<> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qWarning().noquote() << what << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << what << "failed";
    }
}

}  // namespace detail

// Starts a task that nobody awaits. QCoro drops the exception of such a task
// without a trace; this writes it as one diagnostic line instead. The task keeps
// running after the call returns and frees itself when it ends.
inline void startDetached(QCoro::Task<> task, QString what)
{
    detail::logFailure(std::move(task), std::move(what));
}

}  // namespace velmarine::util

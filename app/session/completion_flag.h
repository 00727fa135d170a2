#pragma once

#include <QObject>

#include <QCoroTask>

#include <memory>

namespace velmarine::session {

// A one-way "done" that any number of coroutines can wait for, before or after
// it is set. Waiters hold it by shared_ptr, so it outlives every wait.
class CompletionFlag final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A flag that is already set.
    static std::shared_ptr<CompletionFlag> alreadyDone();

    bool isDone() const { return m_done; }
    // Sets the flag and wakes every waiter; later calls do nothing.
    void finish();

    // Ends once the flag is set.
    static QCoro::Task<> wait(std::shared_ptr<CompletionFlag> flag);

signals:
    void finished();

private:
    bool m_done = false;
};

}  // namespace velmarine::session

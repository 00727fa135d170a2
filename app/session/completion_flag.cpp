/*
 * Lets coroutines wait for a one-time event: they suspend on finished() only while the flag is
 * unset.
 */
#include "app/session/completion_flag.h"

#include <QCoroSignal>

namespace velmarine::session {

std::shared_ptr<CompletionFlag> CompletionFlag::alreadyDone()
{
    auto flag = std::make_shared<CompletionFlag>();
    flag->finish();
    return flag;
}

void CompletionFlag::finish()
{
    if (m_done)
        return;
    // Set before the signal, so whoever it resumes already sees isDone() true.
    m_done = true;
    emit finished();
}

QCoro::Task<> CompletionFlag::wait(std::shared_ptr<CompletionFlag> flag)
{
    if (!flag->isDone())
        co_await qCoro(flag.get(), &CompletionFlag::finished);
}

}  // namespace velmarine::session

#pragma once

#include <memory>

#include "app/session/completion_flag.h"

namespace velmarine::session {

// Hands out turns in a chain of asynchronous jobs that must run one at a time,
// in the order they were asked for: each job waits for the flag of the one
// before it and finishes its own when it is done, also when it fails.
class SerialChain
{
public:
    struct Turn
    {
        std::shared_ptr<CompletionFlag> previous;
        std::shared_ptr<CompletionFlag> mine;
    };

    Turn next()
    {
        Turn turn{m_tail, std::make_shared<CompletionFlag>()};
        m_tail = turn.mine;
        return turn;
    }

    // Finished once every job handed a turn so far has finished.
    const std::shared_ptr<CompletionFlag> &tail() const { return m_tail; }

private:
    std::shared_ptr<CompletionFlag> m_tail = CompletionFlag::alreadyDone();
};

}  // namespace velmarine::session

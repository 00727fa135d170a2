#pragma once

#include <stdexcept>

namespace velmarine::accounts {

// The service wants a fresh sign-in before it deletes the account.
class RecentLoginRequired : public std::runtime_error
{
public:
    RecentLoginRequired()
        : std::runtime_error("a recent sign-in is required")
    {
    }
};

}  // namespace velmarine::accounts

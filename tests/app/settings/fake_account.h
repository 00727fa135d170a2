#pragma once

#include <QCoroTimer>

#include <chrono>

#include <vector>

#include "app/core/account_actions.h"
#include "app/core/auth_state_source.h"

namespace velmarine::testing {

// The account service as the settings sheet sees it, with what it was asked.
class FakeAccount final : public core::AuthStateSource, public core::AccountActions
{
public:
    void listen() override { }

    bool isGuest() const override { return guest; }
    std::optional<QString> email() const override { return address; }

    QCoro::Task<> signOut() override
    {
        ++signOuts;
        co_return;
    }
    QCoro::Task<core::AccountDeletion> deleteAccount(std::optional<QString> password) override
    {
        passwords.push_back(password);
        const core::AccountDeletion outcome = nextDeletion;
        // A held deletion runs until the test lets go. (Awaiting QTimer::timeout
        // would bind its private-signal tag, which UBSan reports as a null reference.)
        while (hold)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return outcome;
    }

    bool guest = false;
    std::optional<QString> address;
    int signOuts = 0;
    std::vector<std::optional<QString>> passwords;
    core::AccountDeletion nextDeletion{core::AccountDeletion::Outcome::deleted, {}};
    bool hold = false;
};

}  // namespace velmarine::testing

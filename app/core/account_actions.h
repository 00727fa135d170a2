#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace velmarine::core {

// How a deletion of the signed-in account ended.
struct AccountDeletion
{
    enum class Outcome {
        deleted,
        // The service wants a fresh sign-in before it deletes; the password field
        // is the way to give one.
        recentLoginRequired,
        failed,
    };

    Outcome outcome = Outcome::failed;
    // For a failure: the service's error in the words the user is shown.
    QString message;
};

// What the settings sheet's account block reads of the signed-in account and
// asks of it. The authentication service implements it beside
// AuthStateSource, whose userChanged tells when these values change; tests
// use a fake. Coroutine parameters are values: the sheet may close meanwhile.
class AccountActions
{
public:
    virtual ~AccountActions() = default;

    // Nobody is signed in, or the user is anonymous.
    virtual bool isGuest() const = 0;
    // The signed-in user's e-mail address; none without a user or an address.
    virtual std::optional<QString> email() const = 0;

    virtual QCoro::Task<> signOut() = 0;
    // password: none for a guest; otherwise the confirmation field as typed.
    virtual QCoro::Task<AccountDeletion> deleteAccount(std::optional<QString> password) = 0;
};

}  // namespace velmarine::core

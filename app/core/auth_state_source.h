#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velmarine::core {

// What the root app reads of a signed-in user.
struct AuthUser
{
    QString uid;
    bool anonymous = false;
    QString displayName;
};

// The authentication service as the root app sees it: a stream of who is signed
// in. The account service implements it; tests use a fake.
class AuthStateSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the stream: userChanged with the current user (or none) first, then
    // again on every sign-in and sign-out. Called once, on first use.
    virtual void listen() = 0;

signals:
    void userChanged(const std::optional<velmarine::core::AuthUser> &user);
    // The stream failed; the gate treats it as nobody signed in.
    void streamError(const QString &message);
};

}  // namespace velmarine::core

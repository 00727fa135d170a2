#pragma once

#include <QString>
#include <QStringList>

namespace velmarine::cloud {

// The signed-in user as the account code sees it.
struct AccountUser
{
    QString uid;
    QString email;        // empty for a guest
    QString displayName;  // empty when none was set
    bool anonymous = false;
    QStringList providerIds;  // "password", "google.com", "apple.com"; empty for a guest

    bool operator==(const AccountUser &) const = default;
};

}  // namespace velmarine::cloud

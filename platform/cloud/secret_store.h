#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velmarine::cloud {

// A small store for secrets (the account's refresh token) outside any plain
// file. Operations never throw: a store that cannot be reached behaves as
// empty, and the user simply signs in again next time.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // The secret under the key; none when nothing is kept or the store is unavailable.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    // False when the secret could not be kept.
    virtual QCoro::Task<bool> write(QString key, QByteArray secret) = 0;
    // False when a kept secret could not be removed.
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

}  // namespace velmarine::cloud

#pragma once

#include <QString>

#include <chrono>

#include "platform/cloud/secret_store.h"
#include "platform/platform_export.h"

namespace velmarine::cloud {

// Secrets in the desktop keyring (the Secret Service) through QtKeychain. Its
// fallback to a plain settings file is switched off: without a keyring nothing
// is kept. Every job has a time limit, so a keyring that never answers cannot
// hold the app on its waiting page.
class VELMARINE_PLATFORM_EXPORT KeychainSecretStore final : public SecretStore
{
public:
    static constexpr std::chrono::milliseconds kJobLimit{30000};

    explicit KeychainSecretStore(QString service, std::chrono::milliseconds jobLimit = kJobLimit);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray secret) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_jobLimit;
};

}  // namespace velmarine::cloud

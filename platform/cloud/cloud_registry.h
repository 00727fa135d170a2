#pragma once

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/cloud/cloud_options.h"
#include "platform/platform_export.h"

namespace velmarine::cloud {

inline const QString kDefaultCloudAppName = QStringLiteral("[DEFAULT]");

// A refused cloud app: code "invalid-options" or "duplicate-app".
class VELMARINE_PLATFORM_EXPORT CloudError : public std::runtime_error
{
public:
    CloudError(QString code, const QString &message);
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// One configured cloud app: a name and the options the account services use.
class VELMARINE_PLATFORM_EXPORT CloudApp
{
public:
    CloudApp(QString name, CloudOptions options)
        : m_name(std::move(name))
        , m_options(std::move(options))
    {
    }
    const QString &name() const { return m_name; }
    const CloudOptions &options() const { return m_options; }

private:
    QString m_name;
    CloudOptions m_options;
};

// The cloud apps of this process by name. Creating one only checks and records
// its options: no network call is made, so an offline start is not slowed down;
// the account services reach the network when they are used. UI thread only.
class VELMARINE_PLATFORM_EXPORT CloudRegistry
{
public:
    // The registry every part of the process shares.
    static CloudRegistry &shared();

    // The app of that name, or nullptr.
    std::shared_ptr<const CloudApp> app(const QString &name = kDefaultCloudAppName) const;

    // Records a new app. Throws CloudError "invalid-options" when the API key,
    // app id or project id is missing or holds characters that do not belong in a
    // request address, and "duplicate-app" when the name is taken.
    std::shared_ptr<const CloudApp> createApp(const CloudOptions &options, const QString &name = kDefaultCloudAppName);

private:
    std::map<QString, std::shared_ptr<const CloudApp>> m_apps;
};

}  // namespace velmarine::cloud

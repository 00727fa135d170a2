/*
 * Keeps the process's cloud apps by name and refuses unusable options before an app exists.
 * createApp checks the options, then the name, and records the app last, so a refused call leaves
 * the registry as it was. Lookups hand out shared pointers to the same const app that the registry
 * holds.
 */
#include "platform/cloud/cloud_registry.h"

#include <QRegularExpression>

namespace velmarine::cloud {

namespace {

// API keys and project ids end up in request addresses; refuse anything that
// could change what such an address means.
void checkToken(const QString &option, const QString &value)
{
    // Anchored at both ends, so a single character such as "/", "?" or "&" refuses the whole
    // value.
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (value.isEmpty())
        throw CloudError(QStringLiteral("invalid-options"), QStringLiteral("the cloud option %1 is empty").arg(option));
    if (!token.match(value).hasMatch())
        throw CloudError(
            QStringLiteral("invalid-options"),
            QStringLiteral("the cloud option %1 holds characters other than letters, digits, - and _").arg(option));
}

}  // namespace

CloudError::CloudError(QString code, const QString &message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(code, message).toStdString())
    , m_code(std::move(code))
{
}

CloudRegistry &CloudRegistry::shared()
{
    // Created on first use, so it does not depend on the initialisation order of other globals.
    static CloudRegistry registry;
    return registry;
}

std::shared_ptr<const CloudApp> CloudRegistry::app(const QString &name) const
{
    const auto found = m_apps.find(name);
    return found == m_apps.end() ? nullptr : found->second;
}

std::shared_ptr<const CloudApp> CloudRegistry::createApp(const CloudOptions &options, const QString &name)
{
    checkToken(QStringLiteral("apiKey"), options.apiKey);
    checkToken(QStringLiteral("projectId"), options.projectId);
    if (options.appId.isEmpty())
        throw CloudError(QStringLiteral("invalid-options"), QStringLiteral("the cloud option appId is empty"));
    // Checked before emplace, which would silently keep the old entry while the caller received a
    // different app.
    if (m_apps.count(name))
        throw CloudError(QStringLiteral("duplicate-app"), QStringLiteral("a cloud app named %1 exists").arg(name));
    auto app = std::make_shared<const CloudApp>(name, options);
    m_apps.emplace(name, app);
    return app;
}

}  // namespace velmarine::cloud

/*
 * Keeps plugins in a vector that is searched linearly by key, so keys() lists them in registration
 * order.
 */
#include "platform/plugin_registry.h"

#include <QStringList>

namespace velmarine {

void PluginRegistry::registerPlugin(const QString &key, std::shared_ptr<QObject> plugin)
{
    // A key registered again keeps its place and only its object is replaced, so no key appears
    // twice.
    for (auto &[existing, object] : m_plugins) {
        if (existing == key) {
            object = std::move(plugin);
            return;
        }
    }
    m_plugins.emplace_back(key, std::move(plugin));
}

std::shared_ptr<QObject> PluginRegistry::find(const QString &key) const
{
    for (const auto &[existing, object] : m_plugins) {
        if (existing == key)
            return object;
    }
    return nullptr;
}

QStringList PluginRegistry::keys() const
{
    QStringList out;
    for (const auto &entry : m_plugins)
        out << entry.first;
    return out;
}

}  // namespace velmarine

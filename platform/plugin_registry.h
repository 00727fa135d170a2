#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "platform/platform_export.h"

namespace velmarine {

// The platform services the host registers before the app library starts, in
// registration order, each under its registrar key. The app library looks its
// services up here instead of reaching for globals.
class VELMARINE_PLATFORM_EXPORT PluginRegistry
{
public:
    void registerPlugin(const QString &key, std::shared_ptr<QObject> plugin);

    std::shared_ptr<QObject> find(const QString &key) const;
    template<typename T>
    std::shared_ptr<T> find(const QString &key) const
    {
        return std::dynamic_pointer_cast<T>(find(key));
    }

    QStringList keys() const;

private:
    std::vector<std::pair<QString, std::shared_ptr<QObject>>> m_plugins;
};

}  // namespace velmarine

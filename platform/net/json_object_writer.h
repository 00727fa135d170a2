#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QLatin1String>

#include "platform/platform_export.h"

namespace velmarine::net {

// Writes one compact JSON object with its keys in the order they are added
// (QJsonObject sorts them). Nested objects come in already written.
class VELMARINE_PLATFORM_EXPORT JsonObjectWriter
{
public:
    JsonObjectWriter &add(QLatin1String key, const QJsonValue &value);
    JsonObjectWriter &addWritten(QLatin1String key, const QByteArray &json);
    QByteArray finish() const;

private:
    void addKey(QLatin1String key);

    QByteArray m_json = "{";
};

}  // namespace velmarine::net

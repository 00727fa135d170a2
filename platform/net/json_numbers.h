#pragma once

#include <QJsonValue>

#include <optional>

#include "platform/platform_export.h"

namespace velmarine::net {

// A JSON number that is finite, whole and within [min, max]; anything else gives
// nothing. Casting NaN or an out-of-range double to an integer is undefined.
VELMARINE_PLATFORM_EXPORT std::optional<qint64> integralInRange(const QJsonValue &value, qint64 min, qint64 max);

}  // namespace velmarine::net

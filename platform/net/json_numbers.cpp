#include "platform/net/json_numbers.h"

#include <cmath>

namespace velmarine::net {

std::optional<qint64> integralInRange(const QJsonValue &value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    // Compared as doubles first, so a huge value is refused before the cast; 2^63
    // itself is not representable as qint64.
    constexpr double kInt64Limit = 9223372036854775808.0;
    if (number < static_cast<double>(min) || number > static_cast<double>(max) || std::fabs(number) >= kInt64Limit)
        return std::nullopt;
    const auto whole = static_cast<qint64>(number);
    if (whole < min || whole > max)
        return std::nullopt;
    return whole;
}

}  // namespace velmarine::net

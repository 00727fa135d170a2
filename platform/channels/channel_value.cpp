/*
 * Reads numbers and map members out of a channel value; a wrong type or an absent key gives an
 * empty or null result.
 */
#include "platform/channels/channel_value.h"

#include <cmath>

namespace velmarine::channels {

std::optional<double> ChannelValue::toNumber() const
{
    // Beyond 2^53 an int64 may be rounded here.
    if (const auto *i = get<std::int64_t>())
        return static_cast<double>(*i);
    if (const auto *d = get<double>())
        return *d;
    return std::nullopt;
}

const ChannelValue &ChannelValue::operator[](const QString &key) const
{
    // Static because a reference to it is returned; lookups can therefore be chained through
    // absent keys.
    static const ChannelValue kNull;
    const auto *map = get<ChannelMap>();
    if (!map)
        return kNull;
    const auto it = map->find(key);
    return it == map->end() ? kNull : it->second;
}

bool ChannelValue::operator==(const ChannelValue &other) const
{
    // NaN compares equal to NaN here so that round trips of NaN can be checked.
    const auto *a = get<double>();
    const auto *b = other.get<double>();
    if (a && b && std::isnan(*a) && std::isnan(*b))
        return true;
    // The stored types must match too: int64 1 and double 1.0 are different.
    return m_value == other.m_value;
}

}  // namespace velmarine::channels

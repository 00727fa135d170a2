#pragma once

#include <QByteArray>

#include <stdexcept>

#include "platform/channels/channel_value.h"
#include "platform/platform_export.h"

namespace velmarine::channels {

// Raised when bytes from a channel cannot be decoded: unknown tag, truncated
// data, a size beyond the message, invalid UTF-8, nesting too deep or bytes left over.
class VELMARINE_PLATFORM_EXPORT CodecError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The binary codec every channel message uses. Layout: one tag byte per value;
// int64 and double as 8 little-endian bytes; string (UTF-8), bytes, list and map
// prefixed by their size (1 byte below 254, else 254 + uint16 or 255 + uint32);
// map entries are a string key followed by the value.
class VELMARINE_PLATFORM_EXPORT StandardCodec
{
public:
    static constexpr int kMaxDepth = 64;

    static QByteArray encode(const ChannelValue &value);
    static ChannelValue decode(const QByteArray &bytes);
};

}  // namespace velmarine::channels

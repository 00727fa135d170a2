#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

#include "platform/channels/channel_value.h"
#include "platform/channels/shared_bytes.h"

namespace velmarine::host {

// Reads the arguments of the recorder channel's calls. Numbers from the channel
// are checked finite and in range before they become integers.
class ChannelArguments
{
public:
    // Frames larger than this on either side are refused: the encoder cannot take
    // them and w x h x fps must stay far from overflowing.
    static constexpr std::int64_t kMaxSide = 16384;
    static constexpr std::int64_t kMinSide = 16;
    static constexpr std::int64_t kDefaultFps = 15;

    struct Start
    {
        QString path;
        std::int64_t width = 0;  // as sent, truncated; not yet made even
        std::int64_t height = 0;
        std::int64_t fps = kDefaultFps;  // within 1..60
        QString audio;
    };

    struct Frame
    {
        channels::SharedBytes pixels;
        std::int64_t w = 0;
        std::int64_t h = 0;
    };

    // Empty when "path", "width" or "height" is unusable ("bad_args").
    static std::optional<Start> start(const channels::ChannelValue &arguments);
    // The pixels are "data", or without it the bytes attached to the call (a
    // sender in this process shares its frame instead of encoding it). Empty
    // when there are none, or "w" or "h" is missing or of another kind.
    static std::optional<Frame> frame(const channels::ChannelValue &arguments,
                                      const channels::SharedBytes &attachment = {});
    // "muted" as a bool; anything else unmutes.
    static bool muted(const channels::ChannelValue &arguments);

    // A number truncated toward zero, or empty when it is not a number or is NaN,
    // infinite or outside the 64-bit range.
    static std::optional<std::int64_t> truncatedInteger(const channels::ChannelValue &value);
};

}  // namespace velmarine::host

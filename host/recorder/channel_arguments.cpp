/*
 * Turns the arguments of a channel call into a Start, a Frame or a mute flag. start() and frame()
 * read their numbers through truncatedInteger() and give a whole result or none; only fps and
 * audio fall back to defaults. No state is kept between calls.
 */
#include "host/recorder/channel_arguments.h"

#include <algorithm>
#include <cmath>

namespace velmarine::host {

using channels::ChannelValue;

std::optional<std::int64_t> ChannelArguments::truncatedInteger(const ChannelValue &value)
{
    if (const auto *i = value.get<std::int64_t>())
        return *i;
    const auto *d = value.get<double>();
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double kLimit = 9223372036854775808.0;
    // The finite test must stay: NaN makes both comparisons false and would reach the cast, which
    // is undefined for it. -2^63 itself fits, hence the strict test at the lower end.
    if (!d || !std::isfinite(*d) || *d >= kLimit || *d < -kLimit)
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*d));
}

std::optional<ChannelArguments::Start> ChannelArguments::start(const ChannelValue &arguments)
{
    const auto *path = arguments[QStringLiteral("path")].get<QString>();
    const auto width = truncatedInteger(arguments[QStringLiteral("width")]);
    const auto height = truncatedInteger(arguments[QStringLiteral("height")]);
    const auto usable = [](const std::optional<std::int64_t> &side) {
        // Both limits are included, after truncation: 16384.9 becomes 16384 and passes, 15.9
        // becomes 15 and does not.
        return side && *side >= kMinSide && *side <= kMaxSide;
    };
    if (!path || !usable(width) || !usable(height))
        return std::nullopt;

    Start start;
    start.path = *path;
    start.width = *width;
    start.height = *height;
    // A missing or non-numeric rate becomes 15, while a numeric one is clamped: 0 gives 1, 240
    // gives 60.
    const std::int64_t fps = truncatedInteger(arguments[QStringLiteral("fps")]).value_or(kDefaultFps);
    start.fps = std::max<std::int64_t>(std::min<std::int64_t>(fps, 60), 1);
    const auto *audio = arguments[QStringLiteral("audio")].get<QString>();
    start.audio = audio ? *audio : QStringLiteral("mic");
    return start;
}

std::optional<ChannelArguments::Frame> ChannelArguments::frame(const ChannelValue &arguments,
                                                               const channels::SharedBytes &attachment)
{
    const ChannelValue &data = arguments[QStringLiteral("data")];
    const auto w = truncatedInteger(arguments[QStringLiteral("w")]);
    const auto h = truncatedInteger(arguments[QStringLiteral("h")]);
    if (!w || !h)
        return std::nullopt;
    // Bytes in "data" win over an attachment sent with them.
    if (const auto *bytes = data.get<QByteArray>())
        return Frame{channels::SharedBytes::of(*bytes), *w, *h};
    // "data" of another kind is a bad call, whatever came with it.
    if (!data.isNull() || attachment.isNull())
        return std::nullopt;
    return Frame{attachment, *w, *h};
}

bool ChannelArguments::muted(const ChannelValue &arguments)
{
    const auto *muted = arguments[QStringLiteral("muted")].get<bool>();
    return muted && *muted;
}

}  // namespace velmarine::host

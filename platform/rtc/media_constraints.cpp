/*
 * Reads a getUserMedia constraint map into plain fields. Whether a kind is wanted, which device it
 * names and its sizes are read independently, so an unreadable size or rate keeps its default and
 * does not fail the request.
 */
#include "platform/rtc/media_constraints.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmarine::rtc {

using channels::ChannelList;
using channels::ChannelMap;
using channels::ChannelValue;

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxWidth = 3840;
constexpr int kMaxHeight = 2160;
constexpr int kMaxFrameRate = 60;

// A number or {"ideal"|"exact"|"max"|"min": number}, finite, clamped; fallback otherwise.
int readInt(const ChannelValue &value, int fallback, int low, int high)
{
    // A plain number wins; otherwise the first key holding a number, in the order listed, decides.
    // Clamping happens on the double because converting one outside int's range is undefined:
    // {"max": 5000} for the width becomes 3840.
    std::optional<double> number = value.toNumber();
    for (const char *key : {"exact", "ideal", "max", "min"}) {
        if (!number)
            number = value[QString::fromLatin1(key)].toNumber();
    }
    if (!number || !std::isfinite(*number))
        return fallback;
    return int(std::clamp(*number, double(low), double(high)));
}

// A map means yes even when empty; null or another type means no.
bool wanted(const ChannelValue &value)
{
    if (const bool *b = value.get<bool>())
        return *b;
    return value.is<ChannelMap>();
}

// The "optional" list is searched before "deviceId"; an empty result means no particular device
// was asked for.
QString sourceId(const ChannelValue &value)
{
    if (const auto *list = value[QStringLiteral("optional")].get<ChannelList>()) {
        for (const auto &entry : *list) {
            if (const auto *id = entry[QStringLiteral("sourceId")].get<QString>())
                return *id;
        }
    }
    if (const auto *id = value[QStringLiteral("deviceId")].get<QString>())
        return *id;
    return {};
}

}  // namespace

MediaConstraints MediaConstraints::fromMap(const ChannelMap &map)
{
    MediaConstraints c;
    auto find = [&](const char *key) -> ChannelValue {
        auto it = map.find(QString::fromLatin1(key));
        return it == map.end() ? ChannelValue() : it->second;
    };
    const ChannelValue audio = find("audio");
    const ChannelValue video = find("video");
    c.audio = wanted(audio);
    c.video = wanted(video);
    c.audioSourceId = sourceId(audio);
    c.videoSourceId = sourceId(video);
    // I420 needs even sides.
    c.width = readInt(video[QStringLiteral("width")], c.width, kMinSide, kMaxWidth) & ~1;
    // Clearing the lowest bit rounds down, 481 to 480; the minimum of 16 is even, so the result
    // stays in range.
    c.height = readInt(video[QStringLiteral("height")], c.height, kMinSide, kMaxHeight) & ~1;
    c.frameRate = readInt(video[QStringLiteral("frameRate")], c.frameRate, 1, kMaxFrameRate);
    return c;
}

}  // namespace velmarine::rtc

#pragma once

#include <QString>

#include <cstdint>

#include "platform/channels/channel_value.h"

namespace velmarine::host {

// What "stop" reports about one recording.
struct RecordingResult
{
    QString path;
    std::int64_t encoded = 0;
    std::int64_t dropped = 0;
    QString error;  // empty on success

    // The five-key map of the channel; "persons" is always an empty list.
    channels::ChannelValue toChannelValue() const;
};

// The figures of the one summary line printed per finished recording.
struct RecordingSummary
{
    std::int64_t encoded = 0;
    std::int64_t dropped = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t fps = 0;
    double effectiveFps = 0.0;
    double seconds = 0.0;
    double audioSeconds = 0.0;
    QString error;

    // "VLNATIVE stop encoded=... error='...'"
    QString line() const;
};

}  // namespace velmarine::host

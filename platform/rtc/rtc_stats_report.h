#pragma once

#include <QString>

#include "platform/channels/channel_value.h"

namespace velmarine::rtc {

// One statistics report in the browser's shape: its id, its type
// ("inbound-rtp", "outbound-rtp", "candidate-pair", ...) and its other fields.
struct RtcStatsReport
{
    QString id;
    QString type;
    channels::ChannelMap values;
};

}  // namespace velmarine::rtc

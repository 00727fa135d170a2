#pragma once

#include <gst/gst.h>

#include <vector>

#include "platform/rtc/rtc_stats_report.h"

namespace velmarine::rtc {

// webrtcbin's get-stats reply as browser-style reports. Its inbound-rtp "kind"
// is dropped: with bundle it calls every inbound stream video.
std::vector<RtcStatsReport> statsFromStructure(const GstStructure *reply);

}  // namespace velmarine::rtc

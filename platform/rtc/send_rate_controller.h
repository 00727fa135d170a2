#pragma once

#include <cstdint>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// The video bitrate a connection sends, following what the far end's receiver
// reports say about the path (loss and round-trip time, RTCP receiver
// reports): lowered on heavy loss (to what actually got through) and when the
// round trip grows (a queue is building before a bottleneck), raised back in
// steps while the path is clean, always between a floor and the quality's
// ceiling. Moderate loss (2-10 %) holds the rate: random loss is no sign of
// congestion, and retransmission covers it.
class VELMARINE_PLATFORM_EXPORT SendRateController
{
public:
    static constexpr int kFloorKbps = 150;
    // Where a call starts, like a browser: a slow link is not flooded before
    // the first report; a clean one reaches 2.5 Mbit/s in about five seconds.
    static constexpr int kStartKbps = 1000;
    // Loss above this is congestion; below kCleanLoss the path is clean.
    static constexpr double kCongestedLoss = 0.10;
    static constexpr double kCleanLoss = 0.02;
    // A round trip this much above the lowest seen means a queue is building.
    static constexpr double kQueueingMs = 120;
    static constexpr double kIncrease = 1.2;  // per clean report (about one a second)
    static constexpr double kQueueDecrease = 0.85;
    // Reports lost on the way: the path is likely congested in both directions.
    static constexpr double kSilenceDecrease = 0.7;

    // One receiver report about our video: loss over its interval (0..1), the
    // round trip in ms (negative when unknown) and what we sent meanwhile, in
    // kbit/s (negative when unknown).
    struct Report
    {
        double lossFraction = 0;
        double roundTripMs = -1;
        double sentKbps = -1;
    };

    explicit SendRateController(int ceilingKbps);

    int targetKbps() const { return m_targetKbps; }
    int ceilingKbps() const { return m_ceilingKbps; }
    // The new target after one report.
    int update(const Report &report);
    // Reports stopped coming while we send: they are lost on a congested path.
    int withoutReports();

private:
    int clamp(double kbps) const;

    int m_ceilingKbps;
    int m_targetKbps;
    double m_lowestRoundTripMs = -1;
};

}  // namespace velmarine::rtc

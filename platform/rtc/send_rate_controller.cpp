#include "platform/rtc/send_rate_controller.h"

#include <algorithm>
#include <cmath>

namespace velmarine::rtc {

SendRateController::SendRateController(int ceilingKbps)
    : m_ceilingKbps(std::max(ceilingKbps, kFloorKbps))
    , m_targetKbps(std::min(m_ceilingKbps, kStartKbps))
{
}

int SendRateController::clamp(double kbps) const
{
    if (!std::isfinite(kbps))
        return m_targetKbps;
    return int(std::lround(std::clamp(kbps, double(kFloorKbps), double(m_ceilingKbps))));
}

int SendRateController::update(const Report &report)
{
    const double loss = std::isfinite(report.lossFraction) ? std::clamp(report.lossFraction, 0.0, 1.0) : 0.0;
    const bool knowsRoundTrip = std::isfinite(report.roundTripMs) && report.roundTripMs >= 0;
    if (knowsRoundTrip && (m_lowestRoundTripMs < 0 || report.roundTripMs < m_lowestRoundTripMs))
        m_lowestRoundTripMs = report.roundTripMs;
    const bool queueing = knowsRoundTrip && report.roundTripMs > m_lowestRoundTripMs + kQueueingMs;

    if (loss > kCongestedLoss) {
        // What got through is what the path carries: go just below it at once.
        double next = m_targetKbps * (1 - 0.5 * loss);
        if (std::isfinite(report.sentKbps) && report.sentKbps > 0)
            next = std::min(next, 0.85 * report.sentKbps * (1 - loss));
        m_targetKbps = clamp(next);
    } else if (queueing) {
        m_targetKbps = clamp(m_targetKbps * kQueueDecrease);
    } else if (loss < kCleanLoss) {
        m_targetKbps = clamp(m_targetKbps * kIncrease + 10);
    }
    return m_targetKbps;
}

}  // namespace velmarine::rtc

namespace velmarine::rtc {

int SendRateController::withoutReports()
{
    m_targetKbps = clamp(m_targetKbps * kSilenceDecrease);
    return m_targetKbps;
}

}  // namespace velmarine::rtc

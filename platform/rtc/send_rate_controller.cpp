#include "platform/rtc/send_rate_controller.h"

#include <algorithm>
#include <cmath>

namespace velmarine::rtc {

namespace {
// Added to every clean step, so that the floor is not a trap.
constexpr double kStepKbps = 10;
}  // namespace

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

double SendRateController::lowestRoundTrip() const
{
    if (m_roundTripCount == 0)
        return -1;
    return *std::min_element(m_roundTrips, m_roundTrips + m_roundTripCount);
}

void SendRateController::dropBelow(double throughputKbps)
{
    // The first report of a full path measures it best; those in the hold that
    // follows count packets lost in the queue of before.
    if (m_hold == 0)
        m_capacityKbps = std::max(kFloorKbps, int(std::lround(throughputKbps)));
    m_targetKbps = clamp(kDecrease * std::min(double(m_targetKbps), throughputKbps));
    m_hold = kHoldReports;
}

int SendRateController::update(const Report &report)
{
    const double loss = std::isfinite(report.lossFraction) ? std::clamp(report.lossFraction, 0.0, 1.0) : 0.0;
    const bool knowsRoundTrip = std::isfinite(report.roundTripMs) && report.roundTripMs >= 0;
    const double previous = m_previousRoundTripMs;
    m_previousRoundTripMs = knowsRoundTrip ? report.roundTripMs : -1;
    if (knowsRoundTrip) {
        m_roundTrips[m_nextRoundTrip] = report.roundTripMs;
        m_nextRoundTrip = (m_nextRoundTrip + 1) % kRoundTripWindow;
        m_roundTripCount = std::min(m_roundTripCount + 1, kRoundTripWindow);
    }
    const double lowest = lowestRoundTrip();
    const bool queueing = knowsRoundTrip
        && (report.roundTripMs > lowest + kQueueingMs
            || (previous >= 0 && report.roundTripMs > previous + kRisingMs && report.roundTripMs > lowest + kRisingMs));
    const bool knowsSent = std::isfinite(report.sentKbps) && report.sentKbps > 0;
    const double throughput = (knowsSent ? report.sentKbps : double(m_targetKbps)) * (1 - loss);

    if (m_hold > 0) {
        // The queue of before the drop is still draining: only heavy loss
        // beyond what the drop expected lowers the rate again.
        if (loss > kCongestedLoss && kDecrease * throughput < m_targetKbps)
            dropBelow(throughput);
        else
            --m_hold;
        return m_targetKbps;
    }
    if (loss > kCongestedLoss || queueing) {
        dropBelow(throughput);
    } else if (loss < kCleanLoss) {
        if (m_capacityKbps > 0 && m_targetKbps > kForgetCapacity * m_capacityKbps)
            m_capacityKbps = 0;
        const bool near = m_capacityKbps > 0 && m_targetKbps >= kNearCapacity * m_capacityKbps;
        m_targetKbps = clamp(m_targetKbps * (near ? kNearIncrease : kIncrease) + kStepKbps);
    }
    return m_targetKbps;
}

int SendRateController::withoutReports()
{
    m_targetKbps = clamp(m_targetKbps * kSilenceDecrease);
    return m_targetKbps;
}

}  // namespace velmarine::rtc

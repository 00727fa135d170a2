#include "platform/rtc/send_rate_controller.h"

#include <algorithm>
#include <cmath>

namespace velmarine::rtc {

namespace {
// Added per second of clean reports, so that the floor is not a trap.
constexpr double kStepKbps = 10;

// A per-second factor over an interval.
double over(double perSecond, int intervalMs)
{
    return std::pow(perSecond, std::max(0, intervalMs) / 1000.0);
}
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

void SendRateController::Window::add(double value)
{
    values[next] = value;
    next = (next + 1) % kRoundTripWindow;
    count = std::min(count + 1, kRoundTripWindow);
}

double SendRateController::Window::lowest() const
{
    return count == 0 ? -1 : *std::min_element(values, values + count);
}

void SendRateController::dropBelow(double throughputKbps, double queueMs)
{
    const double decrease = std::clamp(1 - std::max(0.0, queueMs) / kDrainMs, kDeepestDecrease, kDecrease);
    // The first report of a full path measures it best; those in the hold that
    // follows count packets lost in the queue of before.
    if (m_holdMs <= 0)
        m_capacityKbps = std::max(kFloorKbps, int(std::lround(throughputKbps)));
    m_targetKbps = clamp(decrease * std::min(double(m_targetKbps), throughputKbps));
    m_holdMs = kHoldMs;
    m_nearCleanMs = 0;
}

int SendRateController::update(const Report &report)
{
    const double loss = std::isfinite(report.lossFraction) ? std::clamp(report.lossFraction, 0.0, 1.0) : 0.0;
    double reverseQueueMs = 0;
    if (std::isfinite(report.reverseDelayMs)) {
        m_reverseDelays.add(report.reverseDelayMs);
        reverseQueueMs = std::max(0.0, report.reverseDelayMs - m_reverseDelays.lowest());
    }
    const bool knowsRoundTrip = std::isfinite(report.roundTripMs) && report.roundTripMs >= 0;
    const double roundTrip = knowsRoundTrip ? std::max(0.0, report.roundTripMs - reverseQueueMs) : -1;
    const double previous = m_previousRoundTripMs;
    m_previousRoundTripMs = roundTrip;
    if (knowsRoundTrip)
        m_roundTrips.add(roundTrip);
    const double lowest = m_roundTrips.lowest();
    const bool queueing = knowsRoundTrip
        && (roundTrip > lowest + kQueueingMs
            || (previous >= 0 && roundTrip > previous + kRisingMs && roundTrip > lowest + kRisingMs));
    const bool knowsSent = std::isfinite(report.sentKbps) && report.sentKbps > 0;
    // Heavy loss is a bottleneck dropping, which the loss reported so far
    // understates: what the far end received says what the path carries.
    const bool knowsDelivered = std::isfinite(report.deliveredKbps) && report.deliveredKbps > 0;
    double throughput = (knowsSent ? report.sentKbps : double(m_targetKbps)) * (1 - loss);
    if (knowsDelivered && loss > kCongestedLoss)
        throughput = std::min(throughput, report.deliveredKbps);

    const bool keyFrame = m_keyFrameMs > 0;
    m_keyFrameMs = std::max(0, m_keyFrameMs - report.intervalMs);
    if (m_holdMs > 0) {
        // The queue of before the drop is still draining: only heavy loss
        // beyond what the drop expected lowers the rate again. That loss is
        // counted late, so what we sent less it slid the rate to the floor;
        // what the far end received says whether the path carries less than
        // we send now.
        const double carried = knowsDelivered ? report.deliveredKbps : kDecrease * throughput;
        if (loss > kCongestedLoss && carried < m_targetKbps)
            dropBelow(knowsDelivered ? report.deliveredKbps : throughput);
        else
            m_holdMs -= report.intervalMs;
        return m_targetKbps;
    }
    if (loss > kCongestedLoss || (queueing && !keyFrame)) {
        dropBelow(throughput, queueing ? roundTrip - lowest : 0);
    } else if (loss < kCleanLoss) {
        if (m_capacityKbps > 0
            && (m_targetKbps > kForgetCapacity * m_capacityKbps || m_nearCleanMs >= kStaleCapacityMs))
            m_capacityKbps = 0;
        const bool near = m_capacityKbps > 0 && m_targetKbps >= kNearCapacity * m_capacityKbps;
        m_nearCleanMs = near ? m_nearCleanMs + report.intervalMs : 0;
        m_targetKbps = clamp(m_targetKbps * over(near ? kNearIncrease : kIncrease, report.intervalMs)
                             + kStepKbps * report.intervalMs / 1000.0);
    }
    return m_targetKbps;
}

int SendRateController::withoutReports(int intervalMs)
{
    m_targetKbps = clamp(m_targetKbps * over(kSilenceDecrease, intervalMs));
    return m_targetKbps;
}

}  // namespace velmarine::rtc

/*
 * Works out when a packet would arrive over a slow, lossy link, or returns nothing when it is
 * dropped. The end of the last transmission is kept between calls, so packets should be offered in
 * time order.
 */
#include "tools/link_shaper/link_shape.h"

#include <algorithm>

namespace velmarine::tools {

std::optional<std::int64_t> LinkShape::admit(std::int64_t nowUs, int bytes, const ShapeSettings &settings,
                                             double lossDraw, double jitterDraw)
{
    // A lost packet returns before it takes up any line time.
    if (lossDraw < settings.loss)
        return std::nullopt;
    std::int64_t leavesUs = nowUs;
    if (settings.rateKbps > 0) {
        const std::int64_t startUs = std::max(nowUs, m_busyUntilUs);
        if (startUs - nowUs > std::int64_t(settings.queueMs) * 1000)
            return std::nullopt;  // the queue is full: tail drop, as a router does
        // Sending time in microseconds: 1250 bytes at 1000 kbps take 10,000.
        leavesUs = startUs + std::int64_t(bytes * 8 * 1000.0 / settings.rateKbps);
        m_busyUntilUs = leavesUs;
    }
    return leavesUs + std::int64_t(settings.delayMs) * 1000 + std::int64_t(jitterDraw * settings.jitterMs * 1000);
}

}  // namespace velmarine::tools

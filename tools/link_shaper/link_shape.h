#pragma once

#include <cstdint>
#include <optional>

namespace velmarine::tools {

// What one direction of the shaped link does to packets. Zero means "not at all".
struct ShapeSettings
{
    double rateKbps = 0;  // a bottleneck of this rate, with a queue before it
    int queueMs = 250;    // packets that would wait longer in that queue are dropped
    int delayMs = 0;      // one-way propagation delay
    int jitterMs = 0;     // extra random delay up to this; packets may overtake each other
    double loss = 0;      // random loss, 0..1
};

// The timing of one direction: when each packet leaves the link, or that it is
// lost. Decisions only; the caller holds the packets and the clock.
class LinkShape
{
public:
    // A packet of `bytes` arriving at `nowUs`: the time it comes out, or none
    // when it is dropped. `lossDraw` and `jitterDraw` are uniform in [0, 1).
    std::optional<std::int64_t> admit(std::int64_t nowUs, int bytes, const ShapeSettings &settings, double lossDraw,
                                      double jitterDraw);
    // How long a packet arriving at `nowUs` would wait in the queue.
    std::int64_t backlogUs(std::int64_t nowUs) const { return m_busyUntilUs > nowUs ? m_busyUntilUs - nowUs : 0; }

private:
    std::int64_t m_busyUntilUs = 0;  // the bottleneck sends its queue until then
};

}  // namespace velmarine::tools

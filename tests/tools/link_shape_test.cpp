// The shaped link's timing: a bottleneck serialises packets behind a queue
// that drops when full, then delay and jitter; loss is drawn per packet.
#include <gtest/gtest.h>

#include "tools/link_shaper/link_shape.h"

namespace velmarine::tools {
namespace {

TEST(LinkShape, QueuesBehindTheBottleneckAndDropsWhenTheQueueIsFull)
{
    ShapeSettings settings;
    settings.rateKbps = 1000;  // 1500 bytes take 12 ms
    settings.queueMs = 30;
    settings.delayMs = 100;
    LinkShape shape;
    const std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> packets = {
        {0, 112'000},        // an idle link: 12 ms on the wire, 100 ms of delay
        {0, 124'000},        // waits 12 ms behind the first
        {0, 136'000},        // waits 24 ms: within the queue
        {0, std::nullopt},   // would wait 36 ms: tail drop
        {10'000, 148'000},   // waits 26 ms
        {100'000, 212'000},  // the queue drained meanwhile
    };
    for (std::size_t i = 0; i < packets.size(); ++i)
        EXPECT_EQ(shape.admit(packets[i].first, 1500, settings, 0.5, 0.0), packets[i].second) << "packet " << i;
}

TEST(LinkShape, LossDelayAndJitterWithoutARateCap)
{
    ShapeSettings settings;
    settings.delayMs = 50;
    settings.jitterMs = 20;
    settings.loss = 0.02;
    LinkShape shape;
    EXPECT_EQ(shape.admit(0, 1500, settings, 0.01, 0.0), std::nullopt) << "a draw under the loss is lost";
    EXPECT_EQ(shape.admit(0, 1500, settings, 0.02, 0.0), 50'000);
    EXPECT_EQ(shape.admit(0, 1500, settings, 0.5, 0.5), 60'000);
    // A later packet with less jitter overtakes an earlier one.
    EXPECT_LT(shape.admit(1'000, 1500, settings, 0.5, 0.0), shape.admit(0, 1500, settings, 0.5, 0.99));
}

}  // namespace
}  // namespace velmarine::tools

// Calls over a shaped link: this process offers, velmarine-rtc-peer answers
// from another network namespace behind velmarine-link-shaper (a bottleneck
// with its queue, delay, jitter that reorders, random loss). What must hold:
// pictures and sound keep coming, the sent bitrate settles below a cap and
// climbs back when it lifts, the picture steps down in size rather than
// starving, the receive buffer grows with the round trip, and what is
// received plays late enough for resent packets.
#include <gtest/gtest.h>

#include "tests/platform/rtc/shaped_call.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc {
namespace {

using namespace std::chrono_literals;
using testing::ShapedCall;
using velmarine::testing::processEventsUntil;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

TEST(ShapedLink, SlowLossyDelayedLinkKeepsTheCallGoing)
{
    // 1 Mbit/s, 100 ms each way with 20 ms of jitter (packets overtake each
    // other), 2 % random loss.
    ShapedCall call(kWidth, kHeight, {"--rate", "1000", "--delay", "100", "--jitter", "20", "--loss", "0.02"});
    ASSERT_TRUE(call.connect());
    // The bitrate settles below the cap, and the receive buffer waits long
    // enough for a retransmission across the round trip; then pictures and
    // sound keep coming both ways.
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().targetKbps < 1000; }, 30s)) << call.sending().targetKbps;
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().receiveLatencyMs >= 250; }, 30s))
        << call.sending().receiveLatencyMs;
    // Received pictures and voice play late enough for resent packets to come in time.
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().playoutDelayMs >= 250; }, 30s))
        << call.sending().playoutDelayMs;
    EXPECT_TRUE(call.picturesKeepMoving());
    EXPECT_TRUE(call.farEndReceives());
    EXPECT_TRUE(processEventsUntil([&] { return call.farToneLevel() > 0.03; }));
}

TEST(ShapedLink, RateFollowsACapThatDropsAndLifts)
{
    ShapedCall call(kWidth, kHeight, {"--rate", "4000", "--delay", "20"});
    ASSERT_TRUE(call.connect());
    // A call starts below the quality's ceiling and climbs on a clean path.
    constexpr int kCeiling = 2500;
    ASSERT_TRUE(processEventsUntil([&] { return call.sending().targetKbps >= kCeiling; }, 30s))
        << call.sending().targetKbps;
    EXPECT_EQ(call.sending().width, kWidth);

    call.shape("rate 500");
    ASSERT_TRUE(processEventsUntil([&] { return call.sending().targetKbps < 500; }, 30s)) << call.sending().targetKbps;
    // At this rate the full picture would starve: a smaller one is sent, and
    // pictures and sound get through both ways.
    EXPECT_LT(call.sending().width, kWidth);
    EXPECT_TRUE(call.farEndReceives());
    const auto before = call.framesDecoded();
    EXPECT_TRUE(processEventsUntil([&] { return call.framesDecoded() > before + 30; }, 40s));

    call.shape("rate 4000");
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().targetKbps >= kCeiling; }, 40s))
        << call.sending().targetKbps;
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().width == kWidth; }, 20s));
    EXPECT_TRUE(call.picturesKeepMoving(3));
}

}  // namespace
}  // namespace velmarine::rtc

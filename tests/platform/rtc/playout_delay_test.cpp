// How the playout delay follows what arrives: up at once, down in steps once
// the window holds nothing late.
#include <gtest/gtest.h>

#include "platform/rtc/playout_delay.h"

namespace velmarine::rtc {
namespace {

using D = PlayoutDelay;

// Arrivals every 20 ms from `fromMs` to `toMs`, each `latenessMs` late; the delay after the last.
int arrive(PlayoutDelay &delay, std::int64_t fromMs, std::int64_t toMs, double latenessMs)
{
    int now = delay.delayMs();
    for (std::int64_t t = fromMs; t < toMs; t += 20)
        now = delay.observe(t, latenessMs);
    return now;
}

TEST(PlayoutDelay, RisesAtOnceToCoverALateArrivalWithinItsCeiling)
{
    struct Case
    {
        double latenessMs;
        int expected;
    } cases[] = {
        {-40, D::kMarginMs},                   // early: nothing to cover
        {0.2, 1 + D::kMarginMs},               // rounded up: a part of a ms late is late
        {120, 120 + D::kMarginMs},             // a resent packet's round trip
        {D::kCeilingMs + 300, D::kCeilingMs},  // a stall: not waited out forever
    };
    for (const auto &c : cases) {
        PlayoutDelay delay;
        arrive(delay, 0, 1000, 5);
        EXPECT_EQ(delay.observe(1000, c.latenessMs), std::max(5 + D::kMarginMs, c.expected)) << c.latenessMs;
    }
}

TEST(PlayoutDelay, ExpectsTheResendWaitOnceResentPacketsCome)
{
    PlayoutDelay delay;
    delay.setResendWait(400);
    // Jitter alone does not make it expect resent packets.
    EXPECT_EQ(arrive(delay, 0, 3000, D::kResentMs - 20), D::kResentMs - 20 + D::kMarginMs);
    // A packet that waited for a resend: the next may wait the whole resend wait.
    EXPECT_EQ(delay.observe(3000, 100), 400 + D::kMarginMs);
    // A longer wait since, while resent packets keep coming: it glides there,
    // a fifth slower than real time.
    delay.setResendWait(450);
    EXPECT_EQ(arrive(delay, 3020, 3220, 5), 400 + D::kMarginMs + 200 / D::kGlideSlowdown);
    EXPECT_EQ(arrive(delay, 3220, 5000, 5), 450 + D::kMarginMs);
}

TEST(PlayoutDelay, HoldsWhileTheWindowNeedsItThenFallsInSteps)
{
    PlayoutDelay delay;
    arrive(delay, 0, 2000, 5);
    EXPECT_EQ(delay.observe(2000, 300), 300 + D::kMarginMs);
    // Arrivals on time for almost a window: one more late arrival would be
    // likely, the delay stays.
    EXPECT_EQ(arrive(delay, 2020, 2000 + D::kWindowMs - 500, 5), 300 + D::kMarginMs);
    // Once the late one left the window, one step per interval.
    const std::int64_t clear = 2000 + D::kWindowMs + 500;
    const int first = arrive(delay, 2000 + D::kWindowMs - 500, clear, 5);
    EXPECT_LE(first, 300 + D::kMarginMs - D::kStepDownMs);
    EXPECT_GE(first, 300 + D::kMarginMs - 3 * D::kStepDownMs);
    EXPECT_EQ(arrive(delay, clear, clear + D::kStepIntervalMs, 5), first - D::kStepDownMs);
    // ... down to what the window needs, and no lower.
    EXPECT_EQ(arrive(delay, clear + D::kStepIntervalMs, clear + 20000, 5), 5 + D::kMarginMs);
    // A late arrival meanwhile stops the fall where the window needs it.
    PlayoutDelay again;
    arrive(again, 0, 1000, 5);
    again.observe(1000, 300);
    arrive(again, 1020, 1000 + D::kWindowMs + 2000, 5);
    ASSERT_GT(again.delayMs(), 100 + D::kMarginMs);
    again.observe(1000 + D::kWindowMs + 2000, 100);
    EXPECT_EQ(arrive(again, 1000 + D::kWindowMs + 2020, 1000 + 2 * D::kWindowMs, 5), 100 + D::kMarginMs);
}

}  // namespace
}  // namespace velmarine::rtc

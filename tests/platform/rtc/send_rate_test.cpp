// How the send rate follows receiver reports, and which picture a rate carries.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtc/send_ladder.h"
#include "platform/rtc/send_rate_controller.h"

namespace velmarine::rtc {
namespace {

using Report = SendRateController::Report;

TEST(SendRateController, FollowsLossAndQueueingWithinFloorAndCeiling)
{
    struct Step
    {
        const char *what;
        Report report;
        int expectKbps;
    };
    const std::vector<Step> steps = {
        {"clean path at the ceiling holds it", {0, 40, 2400}, 2500},
        {"heavy loss: just below what got through", {0.8, 40, 2500}, 425},
        {"the next two reports wait for the queue to drain", {0, 40, 420}, 425},
        {"a round trip that grew waits too", {0, 200, 420}, 425},
        {"near the measured capacity: up slowly", {0, 40, 420}, 461},
        {"moderate loss holds", {0.07, 40, 450}, 461},
        {"a round trip 60 ms over the lowest: a queue, just below what got through", {0, 100, 450}, 383},
        {"hold", {0, 40, 380}, 383},
        {"hold", {0, 40, 380}, 383},
        {"slowly", {0.02, 40, 380}, 416},
        {"slowly", {0, 40, 410}, 451},
        {"slowly", {0, 40, 450}, 488},
        {"slowly", {0, 40, 490}, 527},
        {"well past the capacity and still clean: the link got faster, up by 30 %", {0, 40, 520}, 695},
        {"a round trip 30 ms longer than the last one: a queue filling up", {0, 70, 630}, 536},
        {"hold", {0, 40, 530}, 536},
        {"hold", {0, 40, 530}, 536},
        {"unknown round trip and sent rate, near the capacity measured at the last drop", {0, -1, -1}, 578},
        {"total loss never goes under the floor", {1.0, 40, 600}, 150},
        {"numbers that are not numbers count as clean", {std::nan(""), std::nan(""), std::nan("")}, 150},
        {"numbers that are not numbers count as clean", {std::nan(""), std::nan(""), std::nan("")}, 150},
        {"numbers that are not numbers count as clean; slowly, near the capacity the total loss measured",
         {std::nan(""), std::nan(""), std::nan("")},
         169},
    };
    SendRateController rate(2500);
    EXPECT_EQ(rate.targetKbps(), 500) << "a call starts below a fast ceiling";
    EXPECT_EQ(SendRateController(400).targetKbps(), 400);
    for (int i = 0; i < 5; ++i)
        rate.update({0, 40, -1});
    EXPECT_LT(rate.targetKbps(), 2500);
    rate.update({0, 40, -1});
    EXPECT_EQ(rate.targetKbps(), 2500) << "a clean path reaches the ceiling in six reports";
    EXPECT_EQ(rate.capacityKbps(), 0);
    for (const auto &step : steps)
        EXPECT_EQ(rate.update(step.report), step.expectKbps) << step.what;
    // Climbs back to the ceiling and stays there.
    for (int i = 0; i < 60; ++i)
        rate.update({0, 40, -1});
    EXPECT_EQ(rate.targetKbps(), 2500);
}

TEST(SendRateController, SilenceBacksOff)
{
    SendRateController rate(2500);
    EXPECT_EQ(rate.withoutReports(), 350);
    EXPECT_EQ(rate.withoutReports(), 245);
    EXPECT_EQ(rate.withoutReports(), 172);
    EXPECT_EQ(rate.withoutReports(), 150);
}

TEST(SendRateController, ReportsTwiceASecondMoveAsFastPerSecond)
{
    SendRateController everySecond(2500);
    SendRateController twiceASecond(2500);
    for (int i = 0; i < 4; ++i)
        everySecond.update({0, 40, -1, 1000});
    for (int i = 0; i < 8; ++i)
        twiceASecond.update({0, 40, -1, 500});
    // Within 1 %: the additive step compounds a little differently.
    EXPECT_NEAR(twiceASecond.targetKbps(), everySecond.targetKbps(), everySecond.targetKbps() / 100.0);
    // A drop holds for a second and a half: three half-second reports.
    const int dropped = twiceASecond.update({0.5, 40, 1000, 500});
    EXPECT_EQ(dropped, 425);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(twiceASecond.update({0, 40, 420, 500}), dropped) << i;
    EXPECT_GT(twiceASecond.update({0, 40, 420, 500}), dropped);
    // Silence for a second costs as much either way.
    SendRateController silent(2500);
    silent.withoutReports(500);
    EXPECT_EQ(silent.withoutReports(500), 350);
}

TEST(SendRateController, AQueueOnTheWayBackIsNotOurs)
{
    // Reverse delays carry an arbitrary offset: only their rise counts.
    constexpr double kOffset = -3.9e12;
    SendRateController rate(2500);
    for (int i = 0; i < 3; ++i)
        rate.update({0, 200, -1, 1000, kOffset + 100});
    const int before = rate.targetKbps();
    // The far end's reports come 150 ms later: the longer round trip is theirs.
    EXPECT_GT(rate.update({0, 350, 1000, 1000, kOffset + 250}), before);
    // The round trip grows beyond that: a queue of ours.
    EXPECT_LT(rate.update({0, 450, 1000, 1000, kOffset + 250}), before);
}

TEST(SendRateController, ALongQueueDrainsWithinHalfASecond)
{
    // Found at this many ms over the lowest round trip, with 1000 kbit/s
    // getting through: a short queue costs the usual share, a long one as
    // much as it holds, never more than half.
    struct Case
    {
        double queueMs;
        int expectKbps;
    };
    for (const Case &c : {Case{60, 850}, Case{100, 800}, Case{200, 600}, Case{400, 500}}) {
        SendRateController rate(2500);
        for (int i = 0; i < 5; ++i)
            rate.update({0, 40, -1});
        ASSERT_GT(rate.targetKbps(), 1000);
        EXPECT_EQ(rate.update({0, 40 + c.queueMs, 1000}), c.expectKbps) << c.queueMs << " ms";
        EXPECT_EQ(rate.capacityKbps(), 1000) << "what got through is the capacity, whatever the drop";
    }
}

TEST(SendRateController, ACapacityNotMetForSecondsIsForgotten)
{
    // A drop measures 1000 kbit/s getting through; then the path is clean.
    SendRateController rate(2500);
    for (int i = 0; i < 10; ++i)
        rate.update({0, 40, -1});
    rate.update({0.5, 40, 2000, 500});
    ASSERT_EQ(rate.capacityKbps(), 1000);
    for (int i = 0; i < 3; ++i)
        rate.update({0, 40, -1, 500});  // the hold after the drop
    // Half-second reports: four seconds of the slow climb, by 6 % a second.
    for (int i = 0; i < 8; ++i) {
        const int before = rate.targetKbps();
        EXPECT_NEAR(rate.update({0, 40, -1, 500}), before * std::sqrt(1.06) + 5, 1) << i;
    }
    // Still under the capacity's forgetting mark, yet it is gone: by 30 % a second again.
    ASSERT_LT(rate.targetKbps(), SendRateController::kForgetCapacity * 1000);
    const int before = rate.targetKbps();
    EXPECT_NEAR(rate.update({0, 40, -1, 500}), before * std::sqrt(1.3) + 5, 1);
    EXPECT_EQ(rate.capacityKbps(), 0);
}

// Under a sudden cap the far end's reports count the loss late (only what
// came through the full queue), so what we sent less that loss is far above
// what the path carries: the rate lands under what the far end received, in
// one drop, and stays there while the queue of before drains.
TEST(SendRateController, ANewCapIsMetInOneDrop)
{
    SendRateController rate(2500);
    for (int i = 0; i < 6; ++i)
        rate.update({0, 40, -1});
    ASSERT_EQ(rate.targetKbps(), 2500);
    Report firstLoss{0.12, 40, 2500, 500};
    firstLoss.deliveredKbps = 460;
    const int dropped = rate.update(firstLoss);
    EXPECT_EQ(dropped, 391);
    EXPECT_EQ(rate.capacityKbps(), 460);
    Report draining{0.8, 40, 420, 500};
    draining.deliveredKbps = 430;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(rate.update(draining), dropped) << "the loss of the queue before the drop, " << i;
    draining.deliveredKbps = 300;
    EXPECT_EQ(rate.update(draining), 255) << "the path carries less than that still";
    // Not known, or a queue without heavy loss (what the far end received
    // then lags behind a rising rate): what we sent less the loss.
    SendRateController unknown(2500);
    for (int i = 0; i < 6; ++i)
        unknown.update({0, 40, -1});
    EXPECT_EQ(unknown.update({0.12, 40, 2500, 500}), 1870);
    SendRateController queueing(2500);
    for (int i = 0; i < 6; ++i)
        queueing.update({0, 40, -1});
    Report longerRoundTrip{0.02, 100, 2500, 500};
    longerRoundTrip.deliveredKbps = 1500;
    EXPECT_EQ(queueing.update(longerRoundTrip), 2083);
}

TEST(SendRateController, OurOwnKeyFrameIsNoQueue)
{
    SendRateController rate(2500);
    for (int i = 0; i < 5; ++i)
        rate.update({0, 40, -1, 500});
    const int before = rate.targetKbps();
    // The key frame of a new picture size lengthens the round trip for a
    // second: the rate goes on climbing.
    rate.pictureChanged();
    const int during = rate.update({0, 120, double(before), 500});
    EXPECT_GT(during, before);
    EXPECT_GT(rate.update({0, 90, double(during), 500}), during);
    // Then the same round trip is a queue again.
    EXPECT_LT(rate.update({0, 120, double(before), 500}), before);
    // Heavy loss counts during the burst too.
    SendRateController lossy(2500);
    for (int i = 0; i < 5; ++i)
        lossy.update({0, 40, -1, 500});
    lossy.pictureChanged();
    EXPECT_LT(lossy.update({0.5, 40, 1000, 500}), 1000);
}

TEST(SendLayer, StepsDownInSizeThenRateAndBackWithAMargin)
{
    struct Case
    {
        int kbps;
        int currentStep;
        int width, height, divisor;
    };
    // 1280x720 at 30 frames a second.
    const std::vector<Case> cases = {
        {2500, 0, 1280, 720, 1},
        {1500, 0, 960, 540, 1},
        {1600, 1, 960, 540, 1},  // not enough to go back up: that
                                 // needs a third more
        {1000, 0, 960, 540, 1},
        {500, 0, 640, 360, 1},
        {300, 0, 480, 270, 1},
        {150, 0, 320, 180, 1},
        {80, 0, 320, 180, 2},  // the smallest size at half the frame rate
        {150, 5, 320, 180, 1},
        {2500, 5, 1280, 720, 1},
    };
    for (const auto &c : cases) {
        const SendLayer layer = SendLayer::forBitrate(c.kbps, 1280, 720, 30, c.currentStep);
        EXPECT_EQ(layer.width, c.width) << c.kbps << " kbit/s from step " << c.currentStep;
        EXPECT_EQ(layer.height, c.height) << c.kbps << " kbit/s from step " << c.currentStep;
        EXPECT_EQ(layer.frameDivisor, c.divisor) << c.kbps << " kbit/s from step " << c.currentStep;
    }
    // Sizes stay even for odd captures.
    const SendLayer odd = SendLayer::at(1, 322, 242);
    EXPECT_EQ(odd.width % 2, 0);
    EXPECT_EQ(odd.height % 2, 0);
}

}  // namespace
}  // namespace velmarine::rtc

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
        {"moderate loss holds", {0.05, 40, 400}, 425},
        {"clean: up by a fifth", {0, 40, 420}, 520},
        {"clean again", {0.01, 41, 500}, 634},
        {"round trip 150 ms over the lowest: a queue, down", {0, 190, 630}, 539},
        {"unknown round trip and sent rate, clean", {0, -1, -1}, 657},
        {"total loss never goes under the floor", {1.0, 40, 600}, 150},
        {"numbers that are not numbers count as a clean report", {std::nan(""), std::nan(""), std::nan("")}, 190},
    };
    SendRateController rate(2500);
    EXPECT_EQ(rate.targetKbps(), 1000) << "a call starts below a fast ceiling";
    EXPECT_EQ(SendRateController(600).targetKbps(), 600);
    for (int i = 0; i < 6; ++i)
        rate.update({0, 40, -1});
    EXPECT_EQ(rate.targetKbps(), 2500) << "a clean path reaches the ceiling in six reports";
    for (const auto &step : steps)
        EXPECT_EQ(rate.update(step.report), step.expectKbps) << step.what;
    // Climbs back to the ceiling and stays there.
    for (int i = 0; i < 30; ++i)
        rate.update({0, 40, -1});
    EXPECT_EQ(rate.targetKbps(), 2500);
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

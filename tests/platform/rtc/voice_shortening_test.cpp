// Voice played a little faster: what is left out, and that the splice is
// heard as nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/rtc/voice_shortening.h"

namespace velmarine::rtc {
namespace {

constexpr int kRate = 48000;
constexpr int kPacket = 960;  // 20 ms

std::vector<float> tone(double hz, int count)
{
    std::vector<float> out(std::size_t(count), 0.0f);
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * hz * i / kRate));
    return out;
}

// The largest step from one sample to the next.
float largestStep(const std::vector<float> &samples, int count)
{
    float largest = 0;
    for (int i = 1; i < count; ++i)
        largest = std::max(largest, std::abs(samples[std::size_t(i)] - samples[std::size_t(i - 1)]));
    return largest;
}

TEST(VoiceShortening, LeavesOutWholePeriodsOfAToneWithoutAClick)
{
    struct Case
    {
        double hz;
        int most;
    } cases[] = {{880, 240}, {880, 60}, {200, 240}, {120, 480}, {440, 100}};
    for (const auto &c : cases) {
        std::vector<float> samples = tone(c.hz, kPacket);
        const float before = largestStep(samples, kPacket);
        const int left = VoiceShortening::shorten(samples.data(), kPacket, c.most);
        EXPECT_GE(left, VoiceShortening::kShortest) << c.hz;
        EXPECT_LE(left, c.most) << c.hz;
        // The rest is the same tone: no step larger than the tone's own, and
        // what follows the splice is the tone where it was `left` samples later.
        EXPECT_LE(largestStep(samples, kPacket - left), before * 1.05f) << c.hz;
        const std::vector<float> original = tone(c.hz, kPacket);
        for (int i = VoiceShortening::kOverlap; i < kPacket - left; i += 97)
            EXPECT_FLOAT_EQ(samples[std::size_t(i)], original[std::size_t(i + left)]) << c.hz;
    }
}

TEST(VoiceShortening, SilenceNoiseAndShortStretches)
{
    std::vector<float> silence(kPacket, 0.0f);
    EXPECT_EQ(VoiceShortening::shorten(silence.data(), kPacket, 240), 240);  // anywhere matches: the longest
    EXPECT_EQ(largestStep(silence, kPacket - 240), 0.0f);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> hiss(kPacket);
    for (float &s : hiss)
        s = noise(random);
    const int left = VoiceShortening::shorten(hiss.data(), kPacket, 240);
    EXPECT_GE(left, VoiceShortening::kShortest);
    EXPECT_LE(left, 240);
    for (int i = 0; i < kPacket - left; ++i)
        EXPECT_LE(std::abs(hiss[std::size_t(i)]), 0.1f);

    // Too short for the cross-fade and the least gap, or asked for less than it.
    std::vector<float> shortTone = tone(880, 2 * VoiceShortening::kOverlap + VoiceShortening::kShortest - 1);
    EXPECT_EQ(VoiceShortening::shorten(shortTone.data(), int(shortTone.size()), 240), 0);
    std::vector<float> full = tone(880, kPacket);
    EXPECT_EQ(VoiceShortening::shorten(full.data(), kPacket, VoiceShortening::kShortest - 1), 0);
}

}  // namespace
}  // namespace velmarine::rtc

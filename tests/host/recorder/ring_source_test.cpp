/*
 * Checks a sample queue that turns incoming sound of different rates, formats and channel counts
 * into mono floats at 48 kHz. Pushing converts and keeps only the newest samples; popping takes
 * the oldest first and fills up with zeros. The place between two input samples is carried from
 * one push to the next, so pieces join smoothly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/recorder/ring_source.h"

using velmarine::host::RingSource;

TEST(RingSource, ResamplesLinearlyAcrossChunks)
{
    RingSource ring;
    std::vector<float> first(441);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<float>(i) / 441.0f;
    ring.push(first, 44100);
    EXPECT_EQ(ring.size(), 479u);
    // The step is 44100 / 48000 = 0.91875 input samples. Output 478 lies at 439.16, but 479 would
    // lie at 440.08, past the last sample 440. It waits for the next chunk, where its place is
    // 440.08125 - 441 = -0.91875.
    EXPECT_NEAR(ring.phase(), -0.91875, 1e-9);

    // The next chunk's first sample lies between the last sample and its first.
    ring.pop(479);
    ring.push(std::vector<float>(441, 2.0f), 44100);
    const std::vector<float> next = ring.pop(1);
    const float last = first.back();
    // Place -1 is the old last sample and 0 the new first, so -0.91875 is 0.08125 of the way
    // between them: from 0.9977 towards 2.0, about 1.079.
    EXPECT_NEAR(next[0], (2.0f - last) * (1.0f - 0.91875f) + last, 1e-5);
}

TEST(RingSource, RatesWithinOneHertzPassUnchangedAndZeroRateIsIgnored)
{
    RingSource ring;
    ring.push(std::vector<float>(100, 0.1f), 47999.5);
    EXPECT_EQ(ring.size(), 100u);
    ring.clear();
    // A difference of exactly 1 Hz already counts as another rate, so the limit itself is not
    // included.
    ring.push(std::vector<float>(100, 0.1f), 47999.0);
    EXPECT_NE(ring.phase(), 0.0) << "resampled";
    ring.clear();
    ring.push(std::vector<float>(100, 0.1f), 0.0);
    EXPECT_EQ(ring.size(), 0u);
}

TEST(RingSource, MixesChannelsToMonoAndKeepsTheNewestSamples)
{
    RingSource ring;
    const float left[] = {0.4f};
    const float right[] = {0.2f};
    const float *stereo[] = {left, right};
    // Samples come either as floats or as 16-bit integers, with null for the other. Channels are
    // averaged, (0.4 + 0.2) / 2 = 0.3, and integers are divided by 32768, so 16384 gives 0.5.
    ring.pushChannels(stereo, nullptr, 2, 1, 48000);
    const std::int16_t half[] = {16384};
    const std::int16_t *mono[] = {half};
    ring.pushChannels(nullptr, mono, 1, 1, 48000);
    const std::vector<float> mixed = ring.pop(2);
    EXPECT_NEAR(mixed[0], 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(mixed[1], 0.5f);

    std::vector<float> many(30000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<float>(i);
    ring.push(many, 48000);
    EXPECT_EQ(ring.size(), RingSource::kMaxSamples);
    // Each value equals its index, so the first one left tells how many were discarded: 30000 -
    // 1200 = 28800 samples are kept.
    EXPECT_FLOAT_EQ(ring.pop(1)[0], 1200.0f);
}

TEST(RingSource, PopPadsWithZerosAndEmptiesTheRing)
{
    RingSource ring;
    ring.push({0.1f, 0.2f, 0.3f}, 48000);
    const std::vector<float> out = ring.pop(5);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f, 0.0f}));
    EXPECT_EQ(ring.size(), 0u);
}

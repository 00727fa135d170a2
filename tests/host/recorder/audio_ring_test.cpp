/*
 * Feeds small chunks with known answers into a RingSource and compares its size, its resampling
 * phase and the samples popped from it. Sound comes in as mono floats, as separate float or 16-bit
 * channels, or interleaved through a PcmSink, and in each case leaves as 48 kHz mono. The phase
 * carries over from one chunk to the next, so the order of pushes matters within a test. The ring
 * holds at most kMaxSamples and gives up its oldest sound first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/recorder/audio/pcm_sink.h"
#include "host/recorder/ring_source.h"

using velmarine::host::RingSource;

TEST(RingSource, ResamplesLinearlyAcrossChunks)
{
    RingSource ring;
    std::vector<float> first(441);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<float>(i) / 441.0f;
    ring.push(first, 44100);
    // One output step is 44100 / 48000 = 0.91875 input samples. Steps 0 to 478 stay within the
    // last index, 440; step 479 falls at 440.08125, which is -0.91875 counted from the start of
    // the next chunk.
    EXPECT_EQ(ring.size(), 479u);
    EXPECT_NEAR(ring.phase(), -0.91875, 1e-9);

    // The next chunk's first sample lies between the last sample and its first.
    ring.pop(479);
    ring.push(std::vector<float>(441, 2.0f), 44100);
    const std::vector<float> next = ring.pop(1);
    const float last = first.back();
    // Position -0.91875 is 0.08125 of the way from the old last sample to the new 2.0, so the
    // result is about 1.079. A resampler that forgot the last sample would click at each chunk
    // border.
    EXPECT_NEAR(next[0], (2.0f - last) * (1.0f - 0.91875f) + last, 1e-5);
}

TEST(RingSource, RatesWithinOneHertzPassUnchangedAndZeroRateIsIgnored)
{
    RingSource ring;
    ring.push(std::vector<float>(100, 0.1f), 47999.5);
    EXPECT_EQ(ring.size(), 100u);
    ring.clear();
    // A difference of exactly one hertz already counts as another rate. The step is then just
    // under 1, which leaves a small non-zero phase behind.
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
    // One of the two pointer arguments carries the samples and the other is null. The mean of 0.4
    // and 0.2 is 0.3, and the 16-bit value below is divided by 32768, so 16384 becomes 0.5.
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
    // 30000 samples are 1200 more than the 28800 the ring keeps, so the values 0 to 1199 are gone
    // and 1200 is the oldest left.
    EXPECT_FLOAT_EQ(ring.pop(1)[0], 1200.0f);
}

TEST(RingSource, PopPadsWithZerosAndEmptiesTheRing)
{
    RingSource ring;
    ring.push({0.1f, 0.2f, 0.3f}, 48000);
    // The result has the length asked for even when the ring holds less, so a reader can mix it
    // without checking how much was there.
    const std::vector<float> out = ring.pop(5);
    EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f, 0.0f}));
    EXPECT_EQ(ring.size(), 0u);
}

TEST(RingSource, PassesSoundAt48kHzThroughExactly)
{
    RingSource ring;
    const std::vector<float> in = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f};
    ring.push(in, 48000);
    EXPECT_EQ(ring.pop(in.size()), in);
    EXPECT_EQ(ring.phase(), 0.0);
}

TEST(RingSource, IgnoresChunksWithoutAUsableRate)
{
    for (const double rate : {0.0, -44100.0, std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(rate);
        // A fresh ring for each rate, so that a phase spoiled by one rate cannot show up under the
        // next.
        RingSource ring;
        ring.push(std::vector<float>(441, 0.5f), rate);
        EXPECT_EQ(ring.size(), 0u);
        EXPECT_EQ(ring.phase(), 0.0);
    }
}

TEST(RingSource, MixesSixteenBitStereoToTheMeanOfItsChannels)
{
    RingSource ring;
    const std::int16_t left[] = {16384, -32768, 8192};
    const std::int16_t right[] = {-16384, -32768, 8192};
    const std::int16_t *stereo[] = {left, right};
    ring.pushChannels(nullptr, stereo, 2, 3, 48000);
    // These values are exact in binary, so equality is fair: opposite halves cancel to 0, two
    // times -32768 stays at -1.0 without overflowing, and 8192 / 32768 is 0.25.
    EXPECT_EQ(ring.pop(3), (std::vector<float>{0.0f, -1.0f, 0.25f}));
    // A buffer with no sample data at all is ignored.
    ring.pushChannels(nullptr, nullptr, 2, 3, 48000);
    EXPECT_EQ(ring.size(), 0u);
}

TEST(RingSource, KeepsOrderAcrossTheEndOfItsStorage)
{
    RingSource ring;
    std::vector<float> counting(20000);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<float>(i);
    ring.push(counting, 48000);
    ring.pop(15000);
    ring.push(counting, 48000);
    // 5000 samples are left from the first chunk and 20000 follow. Starting from position 15000
    // they run past 28800, so both the write and the read have to wrap.
    ASSERT_EQ(ring.size(), 25000u);
    const std::vector<float> out = ring.pop(25000);
    EXPECT_EQ(out[0], 15000.0f);
    EXPECT_EQ(out[4999], 19999.0f);
    EXPECT_EQ(out[5000], 0.0f);
    EXPECT_EQ(out[24999], 19999.0f);
    // Overflowing from a wrapped position keeps the newest samples, in order.
    ring.push(counting, 48000);
    ring.push(counting, 48000);
    ASSERT_EQ(ring.size(), RingSource::kMaxSamples);
    const std::vector<float> newest = ring.pop(RingSource::kMaxSamples);
    // 40000 samples went in and 28800 stay, so the first 11200 of the earlier chunk are dropped.
    EXPECT_EQ(newest.front(), 11200.0f);
    EXPECT_EQ(newest.back(), 19999.0f);
}

TEST(RingSource, DropsSoundWhileMutedAndKeepsTheFlagWhenCleared)
{
    RingSource ring;
    ring.setMuted(true);
    ring.push(std::vector<float>(100, 0.5f), 48000);
    // The second chunk takes the resampling path, which must drop sound just as the direct one
    // does.
    ring.push(std::vector<float>(441, 0.5f), 44100);
    EXPECT_EQ(ring.size(), 0u);
    ring.clear();
    EXPECT_TRUE(ring.isMuted());
    ring.setMuted(false);
    ring.push(std::vector<float>(100, 0.5f), 48000);
    EXPECT_EQ(ring.size(), 100u);
}

TEST(RingSource, CallEngineBuffersAreInterleavedAndMixedTheSameWay)
{
    auto ring = std::make_shared<RingSource>();
    velmarine::host::PcmSink sink(ring);
    const float stereo[] = {0.4f, 0.2f, -1.0f, 0.0f, 0.5f, 0.5f};
    // The buffer is three frames of two channels, so neighbouring values are averaged: (0.4 + 0.2)
    // / 2 = 0.3, then -0.5, then 0.5.
    sink.render(velmarine::rtc::AudioBuffer{stereo, 3, 2, 48000});
    const std::vector<float> mono = ring->pop(3);
    EXPECT_NEAR(mono[0], 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(mono[1], -0.5f);
    EXPECT_FLOAT_EQ(mono[2], 0.5f);
    // An empty buffer changes nothing, not even the resampler.
    sink.render(velmarine::rtc::AudioBuffer{nullptr, 0, 2, 44100});
    EXPECT_EQ(ring->size(), 0u);
    EXPECT_EQ(ring->phase(), 0.0);
}

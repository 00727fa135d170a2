// The 20 ms mixer on the fake clock, fed through the capture seam.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/host/recorder/recorder_harness.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelMap;
using channels::ChannelValue;
using namespace std::chrono_literals;

namespace {

// A "mic" recording whose first picture has just fixed t0; the clock stands at t0.
struct MixerFixture
{
    // Declared ahead of elapsed and built first. Its writer, audio and clock are the ones the
    // tests below reach through f.h.
    RecorderHarness h;

    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // start or a refused first picture throws and fails the test that way.
    explicit MixerFixture(const QString &mode = QStringLiteral("mic"))
    {
        const ChannelMap frame{{"data", RecorderHarness::solidFrame(64, 48, 0, 0, 0)}, {"w", 64}, {"h", 48}};
        if (!h.start(64, 48, 24, mode).isSuccess()
            || !(h.call(QStringLiteral("frame"), frame).value == ChannelValue(true)))
            throw std::runtime_error("recording did not start");
    }
    // Moves the clock to `at` after t0, one mixer tick at a time.
    void runTo(std::chrono::milliseconds at)
    {
        // elapsed carries over between calls, so successive targets count from t0, not from the
        // last call. A target already reached does nothing, and one between two ticks is passed:
        // 250 ms would end at 260 ms.
        while (elapsed < at) {
            h.advance(20ms);
            elapsed += 20ms;
            h.settle();
        }
    }
    // Takes the writer's mutex itself, as pts() does, so a test must not call either while it
    // holds that lock.
    std::size_t written()
    {
        std::lock_guard lock(h.writer->mutex);
        return h.writer->audio.size();
    }
    std::vector<std::int64_t> pts()
    {
        std::lock_guard lock(h.writer->mutex);
        return h.writer->audioPts;
    }
    std::chrono::milliseconds elapsed{0};
};

}  // namespace

TEST(AudioMixer, FirstSoundIsWritten260MsAfterTheFirstPictureThenEveryTick)
{
    MixerFixture f;
    // 28800 samples are 600 ms at 48 kHz, more than the 7200 taken by the last step, so the ring
    // does not run dry.
    f.h.audio->micRing()->push(std::vector<float>(28800, 0.25f), 48000);
    struct Step
    {
        std::chrono::milliseconds at;
        std::size_t written;
    };
    // The count due is 48 samples for each millisecond past 250: 10 ms give 480 at 260 ms, then
    // 960 more each tick, so 400 ms gives 480 + 7 * 960 = 7200.
    for (const Step &s : {Step{20ms, 0}, Step{240ms, 0}, Step{260ms, 480}, Step{280ms, 1440}, Step{400ms, 7200}}) {
        f.runTo(s.at);
        EXPECT_EQ(f.written(), s.written) << "at " << s.at.count() << " ms";
    }
    EXPECT_EQ(f.pts().front(), 0);
    std::lock_guard lock(f.h.writer->mutex);
    // 0.25 * 32767 is 8191.75, and the fraction is cut off, not rounded.
    EXPECT_EQ(f.h.writer->audio.front(), 8191);
}

TEST(AudioMixer, ConvertsSumsToSixteenBitsWithNaNAsSilence)
{
    MixerFixture f(QStringLiteral("webrtc"));
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float mic;
        float remote;
        std::int16_t expected;
    };
    // Sums are limited to -1..1 before scaling, so 0.6 + 0.6 gives 32767 and -1.5 gives -32767,
    // not -32768. The cut is towards zero: -16383.5 becomes -16383. A NaN in either voice silences
    // the sum, and so do opposite infinities, whose sum is NaN.
    const std::vector<Case> cases = {{0.5f, 0.0f, 16383},   {-1.5f, 0.0f, -32767}, {0.6f, 0.6f, 32767},
                                     {-0.5f, 0.0f, -16383}, {kNaN, 0.0f, 0},       {kNaN, 0.5f, 0},
                                     {kInf, 0.0f, 32767},   {-kInf, 0.0f, -32767}, {kInf, -kInf, 0}};
    for (const Case &c : cases) {
        f.h.audio->micRing()->push(std::vector<float>(480, c.mic), 48000);
        f.h.audio->remoteRing()->push(std::vector<float>(480, c.remote), 48000);
    }
    // Each case fills 480 samples. The first write takes one case and every later tick takes two,
    // so nine cases are covered well before 420 ms, when 480 + 8 * 960 = 8160 samples are due.
    f.runTo(260ms + 20ms * static_cast<int>(cases.size() - 1));
    std::lock_guard lock(f.h.writer->mutex);
    ASSERT_GE(f.h.writer->audio.size(), cases.size() * 480);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.h.writer->audio[i * 480], cases[i].expected);
        EXPECT_EQ(f.h.writer->audio[i * 480 + 479], cases[i].expected);
    }
}

TEST(AudioMixer, SoundTheWriterCannotTakeBecomesAGapAndTimeGoesOn)
{
    MixerFixture f;
    f.h.audio->micRing()->push(std::vector<float>(28800, 0.25f), 48000);
    f.runTo(260ms);
    {
        std::lock_guard lock(f.h.writer->mutex);
        f.h.writer->audioNotReady = true;
    }
    f.runTo(280ms);
    {
        std::lock_guard lock(f.h.writer->mutex);
        f.h.writer->audioNotReady = false;
    }
    f.runTo(300ms);
    // The refused tick at 280 ms still uses up its 960 samples of time, so the next sound is
    // stamped 480 + 960 = 1440 instead of 480.
    EXPECT_EQ(f.pts(), (std::vector<std::int64_t>{0, 1440}));
    // About 960 more: the due count is truncated from the clock's seconds.
    const std::size_t after = f.written() - 480;
    EXPECT_NEAR(static_cast<double>(after), 960.0, 1.0);
    // The skipped sound is gone from the ring, not written late.
    EXPECT_EQ(f.h.audio->micRing()->size(), 28800u - 1440u - after);
}

TEST(AudioMixer, MuteEmptiesTheMicrophoneAndKeepsTheRemoteVoices)
{
    MixerFixture f(QStringLiteral("webrtc"));
    auto mic = f.h.audio->micRing();
    auto remote = f.h.audio->remoteRing();
    // Sound buffered before the mute has to go too, or the first write at 260 ms would mix 0.5
    // into the remote 0.25.
    mic->push(std::vector<float>(4800, 0.5f), 48000);
    EXPECT_TRUE(f.h.call("mute", ChannelMap{{"muted", true}}).value == ChannelValue(true));
    EXPECT_EQ(mic->size(), 0u);
    mic->push(std::vector<float>(4800, 0.5f), 48000);
    remote->push(std::vector<float>(480, 0.25f), 48000);
    f.runTo(260ms);
    {
        std::lock_guard lock(f.h.writer->mutex);
        ASSERT_EQ(f.h.writer->audio.size(), 480u);
        EXPECT_EQ(f.h.writer->audio.front(), 8191) << "the remote voice alone";
    }
    // Without arguments "mute" unmutes.
    EXPECT_TRUE(f.h.call("mute").value == ChannelValue(true));
    mic->push(std::vector<float>(480, 0.5f), 48000);
    f.runTo(280ms);
    std::lock_guard lock(f.h.writer->mutex);
    ASSERT_EQ(f.h.writer->audio.size(), 1440u);
    // The tick at 280 ms takes 960 samples but the microphone has 480, so the voice fills 480 to
    // 959 and the rest of the 1440 is padding.
    EXPECT_EQ(f.h.writer->audio[480], 16383);
    EXPECT_EQ(f.h.writer->audio[959], 16383);
}

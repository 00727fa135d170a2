// Microphone capture through GStreamer, with synthetic sources standing in for
// the device, and recordings in each microphone mode read back from the file.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "host/recorder/audio/gst_audio_capture.h"
#include "host/recorder/audio/gst_microphone.h"
#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_harness.h"
#include "tests/host/recorder/tone_meter.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelValue;
using host::GstAudioCapture;
using host::GstMicrophone;
using namespace std::chrono_literals;

namespace {

// Gives a source that makes a tone in real time, as a device would (is-live). The caps fix the
// sample format, rate and channel count the microphone code meets; the quotes keep their commas
// and equals signs inside one property value.
GstMicrophone::SourceFactory tone(int frequency, const QString &format)
{
    return GstMicrophone::fromDescription(
        QStringLiteral("audiotestsrc is-live=true volume=0.3 freq=%1 ! capsfilter caps=\"%2\"")
            .arg(frequency)
            .arg(format));
}

struct Delivery
{
    // Guards the fields below, which the capture callback writes while the test polls them.
    std::mutex mutex;
    int channels = 0;
    double rate = 0;
    std::size_t frames = 0;
    float firstSample = 0;
};

}  // namespace

TEST(GstMicrophone, DeliversTheSourcesOwnRateAndChannelsAsFloatPlanes)
{
    struct Case
    {
        const char *caps;
        int channels;
        double rate;
    };
    for (const Case &c : {Case{"audio/x-raw,format=S16LE,rate=44100,channels=2", 2, 44100},
                          Case{"audio/x-raw,format=F32LE,rate=48000,channels=1", 1, 48000},
                          Case{"audio/x-raw,format=S32LE,rate=16000,channels=6", 6, 16000}}) {
        SCOPED_TRACE(c.caps);
        // The callback holds its own share, so the record lives as long as the callback does.
        auto delivery = std::make_shared<Delivery>();
        GstMicrophone microphone;
        const auto failure = microphone.start(
            tone(440, QString::fromLatin1(c.caps)), GstMicrophone::Format::native,
            [delivery](const float *const *planes, int channels, std::size_t frames, double rate) {
                std::lock_guard lock(delivery->mutex);
                delivery->channels = channels;
                delivery->rate = rate;
                delivery->frames += frames;
                for (int ch = 0; ch < channels; ++ch)
                    (void)planes[ch][frames - 1];
            });
        ASSERT_FALSE(failure) << failure->toStdString();
        ASSERT_TRUE(processEventsUntil([&] {
            std::lock_guard lock(delivery->mutex);
            // Waits for a tenth of a second of sound, for example 4410 frames at 44100 Hz. Frames
            // are counted per plane, so the channel count plays no part.
            return delivery->frames >= static_cast<std::size_t>(c.rate / 10);
        }));
        // Called with the mutex free, so that a callback still in progress can take it and finish.
        microphone.stop();
        std::lock_guard lock(delivery->mutex);
        EXPECT_EQ(delivery->channels, c.channels);
        EXPECT_EQ(delivery->rate, c.rate);
        const std::size_t stopped = delivery->frames;
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(delivery->frames, stopped) << "nothing arrives after stop";
    }
}

TEST(GstMicrophone, WithoutAnInputDeviceStartFailsAtOnceWithAClearReason)
{
    struct Case
    {
        const char *name;
        GstMicrophone::SourceFactory source;
    };
    // Three ways to have no input: a source that cannot connect, a factory that gives no element,
    // and a source that ends its stream before the first buffer. The last one has a valid element
    // and no connection to fail, so start() has to notice that no sound comes.
    const std::vector<Case> cases = {
        {"no sound server",
         GstMicrophone::fromDescription(QStringLiteral("pulsesrc server=unix:/nonexistent/velmarine-no-server"))},
        {"no such element", [] { return static_cast<GstElement *>(nullptr); }},
        {"a source that never delivers",
         GstMicrophone::fromDescription(QStringLiteral("audiotestsrc is-live=true num-buffers=0"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GstMicrophone microphone;
        const auto failure = microphone.start(c.source, GstMicrophone::Format::native,
                                              [](const float *const *, int, std::size_t, double) {});
        ASSERT_TRUE(failure);
        EXPECT_EQ(*failure, QStringLiteral("No microphone input is available."));
    }
}

TEST(AudioRecording, StartWithoutAMicrophoneIsTheAudioError)
{
    RecorderHarness h(std::make_shared<GstAudioCapture>(std::vector<GstMicrophone::SourceFactory>{
        GstMicrophone::fromDescription(QStringLiteral("pulsesrc server=unix:/nonexistent/velmarine-no-server"))}));
    const channels::MethodResponse answer = h.start(64, 48, 24, QStringLiteral("mic"));
    ASSERT_FALSE(answer.isSuccess());
    EXPECT_EQ(answer.code, QStringLiteral("audio"));
    // The recorder puts its own prefix before the reason that the microphone test above expects.
    EXPECT_EQ(answer.message, QStringLiteral("Could not start the microphone: No microphone input is available."));
    // The recorder is ready for the next "start".
    EXPECT_TRUE(h.start(64, 48, 24, QStringLiteral("none")).isSuccess());
}

TEST(AudioRecording, EachMicrophoneModeRecordsTheVoiceAndMicCleanRemovesTheHum)
{
    // A 660 Hz "voice" over 50 Hz mains hum.
    const auto voiceWithHum = [](const char *caps) {
        // Both sources feed the mixer named m, which adds them up, and the caps apply to the sum.
        return GstMicrophone::fromDescription(QStringLiteral("audiomixer name=m ! capsfilter caps=\"%1\" "
                                                             "audiotestsrc is-live=true freq=660 volume=0.3 ! m. "
                                                             "audiotestsrc is-live=true freq=50 volume=0.2 ! m.")
                                                  .arg(QString::fromLatin1(caps)));
    };
    struct Case
    {
        const char *name;
        const char *mode;
        const char *caps;
        bool processorStarts;
        bool humKept;
    };
    // Only mic_clean with a working processor removes the hum. If the processor does not start,
    // the recording goes on and keeps the hum, and a mode name outside the known ones still
    // records sound. None of the input rates is the file's 48000 Hz, so each case also needs a
    // rate conversion.
    for (const Case &c :
         {Case{"mic", "mic", "audio/x-raw,rate=44100,channels=2", true, true},
          Case{"mic_clean", "mic_clean", "audio/x-raw,rate=44100,channels=2", true, false},
          Case{"mic_clean, processor refused", "mic_clean", "audio/x-raw,rate=32000,channels=1", false, true},
          Case{"any other mode", "anything else", "audio/x-raw,rate=32000,channels=1", true, true}}) {
        SCOPED_TRACE(c.name);
        // The real processor, unless the case asks for a factory that yields none.
        GstAudioCapture::ProcessorFactory processor = &host::VoiceProcessor::create;
        if (!c.processorStarts)
            processor = [] { return std::unique_ptr<host::VoiceProcessor>(); };
        RecorderHarness h(std::make_shared<GstAudioCapture>(
            std::vector<GstMicrophone::SourceFactory>{voiceWithHum(c.caps)}, processor));
        ASSERT_TRUE(h.start(64, 48, 24, QString::fromLatin1(c.mode)).isSuccess());
        // The fake clock keeps up with real time, so the mixer drains what the source makes.
        const auto begun = std::chrono::steady_clock::now();
        for (int i = 0; i < 48; ++i) {
            // Deadlines count from one start time, so delays do not add up: the first frame is due
            // after about 41.7 ms and the 48th after 2 s. The LL keeps the product, up to
            // 48,000,000,000, from overflowing an int.
            std::this_thread::sleep_until(begun + std::chrono::nanoseconds((i + 1) * 1'000'000'000LL / 24));
            ASSERT_TRUE(h.frame(64, 48));
        }
        ASSERT_TRUE(h.stop().value["error"] == ChannelValue(""));

        const DecodedAudio sound = decodeAudio(h.path);
        ASSERT_EQ(sound.sampleRate, 48000);
        // The stretch measured below ends at sample 43200, so this length keeps it inside the
        // array.
        ASSERT_GE(sound.pcm.size(), 48000u);
        // Past the start, while the processor's gain settles.
        const std::size_t from = 24000;
        // 19200 samples are 0.4 s, which holds whole cycles of each tone measured: 264 at 660 Hz,
        // 20 at 50 Hz and 396 at 990 Hz. Over whole cycles, different tones cancel out of one
        // another's result.
        const std::size_t to = 24000 + 19200;
        const double voice = toneAmplitude(sound.pcm, 660, 48000, from, to);
        const double hum = toneAmplitude(sound.pcm, 50, 48000, from, to);
        EXPECT_GT(voice, 0.02) << "the voice is in the file";
        // Nothing was played at 990 Hz. A reading close to the voice's there would mean noise or
        // distortion rather than a clear tone.
        EXPECT_LT(toneAmplitude(sound.pcm, 990, 48000, from, to), voice / 10);
        // Hum that is kept has to reach half of the 0.2 it was played at.
        if (c.humKept)
            EXPECT_GT(hum, 0.1);
        else
            EXPECT_LT(hum, 0.02) << "the high-pass filter took the 0.2 of hum down by more than 20 dB";
    }
}

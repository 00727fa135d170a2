// "webrtc" mode: the recording mixes the call engine's local microphone tap and
// its remote play-out tap. This process calls a peer in another process
// (velmarine-rtc-peer), each side with a synthetic microphone of its own pitch,
// inside the test's private network namespace.
#include <gtest/gtest.h>

#include <thread>

#include "host/recorder/audio/gst_audio_capture.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/peer_connection.h"
#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_harness.h"
#include "tests/host/recorder/tone_meter.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/child_call_peer.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelValue;

TEST(AudioWebRtcRecording, MixesTheLocalVoiceAndTheRemoteVoiceAtOnce)
{
    constexpr double kLocal = 440;
    constexpr double kRemote = 880;
    auto stream = rtc::testing::openSyntheticStream(kLocal, 160, 120);
    ChildCallPeer child(stream, {.toneHz = kRemote, .width = 160, .height = 120});
    ASSERT_TRUE(child.waitUntilReady()) << child.error().toStdString();
    ASSERT_TRUE(child.connect()) << child.error().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return child.peer().toneLevel(kRemote) > 0.05; }, std::chrono::seconds(15)));

    {
        RecorderHarness h(std::make_shared<host::GstAudioCapture>(std::vector<host::GstMicrophone::SourceFactory>{}));
        ASSERT_TRUE(h.start(64, 48, 24, QStringLiteral("webrtc")).isSuccess());
        // The fake clock keeps up with real time while the call's sound flows in.
        const auto begun = std::chrono::steady_clock::now();
        for (int i = 0; i < 48; ++i) {
            const auto due = begun + std::chrono::nanoseconds((i + 1) * 1'000'000'000LL / 24);
            processEventsUntil([&] { return std::chrono::steady_clock::now() >= due; });
            ASSERT_TRUE(h.frame(64, 48));
        }
        ASSERT_TRUE(h.stop().value["error"] == ChannelValue(""));
        // Both taps let go of the rings: nothing arrives after the recording.
        const std::size_t mic = h.recorder->mic().size();
        const std::size_t remote = h.recorder->remote().size();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(h.recorder->mic().size(), mic);
        EXPECT_EQ(h.recorder->remote().size(), remote);

        const DecodedAudio sound = decodeAudio(h.path);
        ASSERT_GE(sound.pcm.size(), 48000u);
        // Both voices in each of three windows: mixed, not one after the other.
        for (const std::size_t from : {std::size_t{24000}, std::size_t{48000}, std::size_t{72000}}) {
            SCOPED_TRACE(from);
            const std::size_t to = std::min(from + 9600, sound.pcm.size());
            const double local = toneAmplitude(sound.pcm, kLocal, 48000, from, to);
            const double remote = toneAmplitude(sound.pcm, kRemote, 48000, from, to);
            // Each synthetic voice has an amplitude of about 0.3.
            EXPECT_GT(local, 0.15);
            EXPECT_GT(remote, 0.15);
            EXPECT_LT(toneAmplitude(sound.pcm, 660, 48000, from, to), std::min(local, remote) / 5);
        }
    }

    EXPECT_TRUE(child.hangUp());
    blockingWait(stream->dispose());
}

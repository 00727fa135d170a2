// Recordings made through the channel and read back with libavformat.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>

#include "host/recorder/media_writer.h"
#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_harness.h"
#include "tests/host/recorder/stdout_capture.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelMap;
using channels::ChannelValue;
using channels::MethodResponse;

// Drives a recorder through its "start", "frame" and "stop" calls on a clock the test moves, then
// compares the answer to "stop" with the file read back and decoded. The harness's writer sits
// between the two: tests look at the samples and picture addresses it was given, or make it
// refuse, fail or run out of space. Sound counts only from the first picture on, so tests that
// check samples send a picture before the sound they measure. "stop" answers after a 150 ms grace
// in which pictures are still taken, so the clock has to move before the answer comes.
TEST(RecorderRecording, ShortRecordingIsARegularH264Mp4WithEveryFrame)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(320, 240, 24).isSuccess());
    constexpr int kFrames = 60;
    // i * 4 reaches 236 at the last frame and 255 - i * 4 falls to 19, so both colours stay within
    // a byte and each picture differs from the one before.
    for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(h.frame(320, 240, RecorderHarness::solidFrame(320, 240, i * 4, 100, 255 - i * 4)));
    const MethodResponse stopped = h.stop();
    ASSERT_TRUE(stopped.isSuccess());
    EXPECT_TRUE(stopped.value
                == ChannelValue(ChannelMap{{"path", h.path},
                                           {"encoded", std::int64_t{kFrames}},
                                           {"dropped", std::int64_t{0}},
                                           {"error", ""},
                                           {"persons", channels::ChannelList{}}}));

    const FileReport file = readMediaFile(h.path);
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.video.codec, AV_CODEC_ID_H264);
    EXPECT_EQ(file.video.profile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(file.video.width, 320);
    EXPECT_EQ(file.video.height, 240);
    EXPECT_EQ(file.video.timeBase.num, 1);
    EXPECT_EQ(file.video.timeBase.den, 90000);
    EXPECT_EQ(file.video.packets, kFrames);
    EXPECT_TRUE(file.video.everyPacketHasDuration);
    EXPECT_TRUE(file.video.ptsEqualsDts) << "no B-frames";
    EXPECT_EQ(file.video.keyFrames.front(), 0);
    for (std::size_t i = 1; i < file.video.keyFrames.size(); ++i)
        EXPECT_LE(file.video.keyFrames[i] - file.video.keyFrames[i - 1], 48) << "a key frame every 2 x fps at most";
    // The loop above sees only gaps between two key frames. This covers the run from the last key
    // frame to the end, which would otherwise be unlimited.
    EXPECT_LE(kFrames - file.video.keyFrames.back(), 48);
    EXPECT_EQ(file.video.firstPts, 0);
    // One frame at 24 fps is 90000 / 24 = 3750 ticks, so 60 frames are 225000 ticks. The last
    // frame's duration has to be stored too, or the track would end 3750 ticks short.
    EXPECT_EQ(file.video.durationTicks, kFrames * 3750) << "60 frames at 24 fps are 2.5 s";
    EXPECT_EQ(file.video.colorRange, AVCOL_RANGE_MPEG);
    EXPECT_EQ(file.video.colorSpace, AVCOL_SPC_BT709);
    EXPECT_FALSE(file.audio.present);
    // A regular MP4 with its index before the media, not fragments.
    ASSERT_GE(file.topLevelBoxes.size(), 3);
    EXPECT_LT(file.topLevelBoxes.indexOf("moov"), file.topLevelBoxes.indexOf("mdat"));
    EXPECT_FALSE(file.topLevelBoxes.contains("moof"));
    // The side file used for rewriting the fragments into a regular MP4 must be gone once "stop"
    // has answered.
    EXPECT_FALSE(QFile::exists(h.path + ".remux"));

    const DecodedVideo decoded = decodeVideo(h.path);
    EXPECT_EQ(decoded.frames, kFrames);
    EXPECT_EQ(decoded.errors, 0);
}

TEST(RecorderRecording, AudioTrackIsAacMonoAt48kHzCarryingTheMix)
{
    RecorderHarness h;
    // The samples are full scale on purpose: at 1.0 they would show up near 32767 in the written
    // sound, far above the later tone, so a leak into the recording is easy to tell.
    ASSERT_TRUE(h.start(160, 120, 24, "mic").isSuccess());
    // Sound and time before the first picture are not part of the recording.
    h.audio->micRing()->push(std::vector<float>(4800, 1.0f), 48000);
    h.advance(std::chrono::seconds(5));
    // A 440 Hz tone on the microphone for two seconds, fed as the clock moves.
    constexpr int kFrames = 48;
    constexpr int kPerFrame = 2000;  // 48000 / 24
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(h.frame(160, 120));
        std::vector<float> tone(kPerFrame);
        // The sine's argument counts samples from the start of the tone, not of the piece, so the
        // 2000-sample pieces join without a jump in phase.
        for (int s = 0; s < kPerFrame; ++s)
            tone[static_cast<std::size_t>(s)] = 0.3f * std::sin(2 * M_PI * 440 * (i * kPerFrame + s) / 48000.0);
        h.audio->micRing()->push(tone, 48000);
    }
    const MethodResponse stopped = h.stop();
    ASSERT_TRUE(stopped.value["error"] == ChannelValue(""));

    const FileReport file = readMediaFile(h.path);
    ASSERT_TRUE(file.audio.present);
    EXPECT_EQ(file.audio.codec, AV_CODEC_ID_AAC);
    EXPECT_EQ(file.audio.sampleRate, 48000);
    EXPECT_EQ(file.audio.channels, 1);
    // Both tracks start at zero and the pictures keep their own times.
    EXPECT_EQ(file.audio.firstPts, 0);
    EXPECT_EQ(file.video.firstPts, 0);
    EXPECT_EQ(file.video.durationTicks, kFrames * 3750);
    // The sound runs to the moment "stop" reached the recorder: 2 s after the first frame.
    EXPECT_NEAR(file.audio.seconds(), 2.0, 0.05);
    {
        // The writer's lists are shared with the recorder's side, so they are read under its
        // mutex. The block ends the lock before the file is decoded.
        std::lock_guard lock(h.writer->mutex);
        // 48 frames of 2000 samples are 96000 samples. The five seconds before the first picture
        // would have added 240000 more.
        EXPECT_NEAR(static_cast<double>(h.writer->audio.size()), 96000.0, 1.0);
        ASSERT_GE(h.writer->audio.size(), 100u);
        // The tone peaks at 0.3 * 32767, about 9830, so 10000 lies just above it and far below the
        // full-scale samples pushed before the first picture.
        for (std::size_t i = 0; i < 100; ++i)
            ASSERT_LT(std::abs(h.writer->audio[i]), 10000) << "the sound before the first picture was dropped";
        // Written in pieces at increasing 48 kHz times, without gaps.
        std::int64_t expected = 0;
        for (std::size_t i = 0; i + 1 < h.writer->audioPts.size(); ++i) {
            EXPECT_EQ(h.writer->audioPts[i], expected);
            expected = h.writer->audioPts[i + 1];
        }
    }
    const DecodedAudio sound = decodeAudio(h.path);
    EXPECT_GT(sound.rms, 0.1) << "the tone (rms 0.21) is in the file";
}

TEST(RecorderRecording, MixerAddsBothRingsAndClipsToTheSymmetricRange)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(64, 48, 24, "webrtc").isSuccess());
    // Without a picture first, the mixed sound would be dropped as coming before the recording,
    // and the samples below would not start at index 0.
    ASSERT_TRUE(h.frame(64, 48));
    struct Case
    {
        float mic;
        float remote;
        std::int16_t expected;
    };
    // Sums are clipped before scaling: 0.8 + 0.7 = 1.5 becomes 1.0 and gives 32767, and -1.5
    // becomes -1.0 and gives -32767, never -32768. 0.25 + 0.25 = 0.5 gives 16383.5, which is cut
    // to 16383 and not rounded up.
    const std::vector<Case> cases = {
        {0.8f, 0.7f, 32767}, {-1.0f, -0.5f, -32767}, {0.25f, 0.25f, 16383}, {0.0f, 0.0f, 0}};
    // Each case fills one 480-sample mixer piece.
    for (const Case &c : cases) {
        h.audio->micRing()->push(std::vector<float>(480, c.mic), 48000);
        h.audio->remoteRing()->push(std::vector<float>(480, c.remote), 48000);
    }
    // The 40 ms part matches the sound pushed: four cases of 480 samples are 1920 samples at 48
    // kHz.
    h.advance(std::chrono::milliseconds(250 + 40));
    h.settle();
    h.stop();
    std::lock_guard lock(h.writer->mutex);
    ASSERT_GE(h.writer->audio.size(), cases.size() * 480);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The first and last sample of each piece are checked. A shift by a single sample would
        // put a neighbouring case's value at one of the two ends.
        EXPECT_EQ(h.writer->audio[i * 480], cases[i].expected);
        EXPECT_EQ(h.writer->audio[i * 480 + 479], cases[i].expected);
    }
}

// Separates two outcomes that both answer false. A picture that does not fit the recording, or
// comes while none is running, leaves both counts alone; one that fits but brings no new time
// counts as dropped.
TEST(RecorderRecording, RefusedFramesAreNotCountedAndStalledClockFramesAreDropped)
{
    RecorderHarness h;
    // Before "start": refused, nothing counted.
    EXPECT_FALSE(h.frame(640, 480));
    ASSERT_TRUE(h.start(640, 480, 24).isSuccess());
    struct Refusal
    {
        const char *name;
        int w;
        int h;
        qsizetype bytes;
    };
    // The size may be larger by one pixel each way, as 641x481 below shows, but not by two. The
    // byte count must match the picture's own size: 640 * 480 * 4 - 1 = 1228799 bytes are refused
    // for a 640x480 picture.
    for (const Refusal &r :
         {Refusal{"another size", 320, 240, 320 * 240 * 4}, Refusal{"two pixels wider", 642, 480, 642 * 480 * 4},
          Refusal{"one byte short", 640, 480, 640 * 480 * 4 - 1},
          Refusal{"odd size one byte short", 641, 481, 641 * 481 * 4 - 1}}) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(h.frame(r.w, r.h, QByteArray(r.bytes, '\x7f')));
    }
    EXPECT_TRUE(h.frame(640, 480));
    EXPECT_TRUE(h.frame(641, 481, RecorderHarness::solidFrame(641, 481, 10, 20, 30)));

    // The clock did not move: the picture would not advance the timeline.
    const QByteArray still = RecorderHarness::solidFrame(640, 480, 1, 1, 1);
    // call() leaves the clock where it is, while frame() moves it on by one frame. This first
    // picture therefore still has a new time, and the identical one after it has the same time and
    // is dropped.
    const MethodResponse same = h.call("frame", ChannelMap{{"data", still}, {"w", 640}, {"h", 480}});
    EXPECT_TRUE(same.value == ChannelValue(true));
    const MethodResponse again = h.call("frame", ChannelMap{{"data", still}, {"w", 640}, {"h", 480}});
    EXPECT_TRUE(again.value == ChannelValue(false));

    const MethodResponse stopped = h.stop();
    // The three are the 640x480 picture, the 641x481 picture and the first of the two sent without
    // moving the clock.
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{3}));
    EXPECT_TRUE(stopped.value["dropped"] == ChannelValue(std::int64_t{1}));
    EXPECT_TRUE(stopped.value["error"] == ChannelValue(""));
    // After "stop": refused, nothing counted.
    EXPECT_FALSE(h.frame(640, 480));
    EXPECT_EQ(readMediaFile(h.path).video.packets, 3);
}

TEST(RecorderRecording, ConvertsRgbaWithThePicturesOwnStrideToBt709)
{
    // Left half red, right half blue, in a picture one pixel wider and taller
    // than the recording: a wrong row stride would shear the halves.
    RecorderHarness h;
    constexpr int kW = 641;
    constexpr int kH = 481;
    // The buffer starts without values, so the loops below have to write all four bytes of every
    // pixel, the extra column and row included.
    QByteArray picture(kW * kH * 4, Qt::Uninitialized);
    auto *p = reinterpret_cast<std::uint8_t *>(picture.data());
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::uint8_t *px = p + (static_cast<std::ptrdiff_t>(y) * kW + x) * 4;
            const bool left = x < 320;
            px[0] = left ? 255 : 0;
            px[1] = 0;
            px[2] = left ? 0 : 255;
            px[3] = 255;
        }
    }
    ASSERT_TRUE(h.start(640, 480, 24).isSuccess());
    ASSERT_TRUE(h.frame(kW, kH, picture));
    h.stop();
    // Rows 10 and 400 are both sampled because a stride error grows with the row. Read with a
    // stride of 640, point (100, 400) is pixel 256100, which really lies in row 399 at x = 341, so
    // it would be blue instead of red. At row 10 the shift is only 10 pixels and the colour would
    // still be right.
    const DecodedVideo decoded = decodeVideo(h.path, {{100, 400}, {540, 400}, {100, 10}, {540, 10}});
    ASSERT_EQ(decoded.firstFrameSamples.size(), 4u);
    // BT.709 limited range: red is Y 63 U 102 V 240, blue is Y 32 U 240 V 118.
    for (int i : {0, 2}) {
        EXPECT_NEAR(decoded.firstFrameSamples[i].y, 63, 4);
        EXPECT_NEAR(decoded.firstFrameSamples[i].u, 102, 4);
        EXPECT_NEAR(decoded.firstFrameSamples[i].v, 240, 4);
    }
    for (int i : {1, 3}) {
        EXPECT_NEAR(decoded.firstFrameSamples[i].y, 32, 4);
        EXPECT_NEAR(decoded.firstFrameSamples[i].u, 240, 4);
        EXPECT_NEAR(decoded.firstFrameSamples[i].v, 118, 4);
    }
}

// Pixels can arrive inside the arguments as "data" or attached beside the call. Both ways are
// mixed in one recording to show that they keep their order, and that an attached picture reaches
// the writer at the sender's own address.
TEST(RecorderRecording, PixelsAttachedBesideTheCallAreEncodedStraightFromTheSendersMemory)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(320, 240, 24).isSuccess());
    // Light and dark frames in turn; every third one comes as "data", the rest attached.
    const QByteArray light = RecorderHarness::solidFrame(320, 240, 230, 230, 230);
    const QByteArray dark = RecorderHarness::solidFrame(320, 240, 20, 20, 20);
    std::vector<channels::SharedBytes> attached;
    constexpr int kFrames = 12;
    for (int i = 0; i < kFrames; ++i) {
        // Brightness alternates by 2 and the way of sending by 3, so every six frames cover all
        // four combinations: frame 0 is light in "data", 1 dark attached, 2 light attached and 3
        // dark in "data".
        const QByteArray &pixels = i % 2 ? dark : light;
        if (i % 3 == 0) {
            ASSERT_TRUE(h.frame(320, 240, pixels));
            continue;
        }
        attached.push_back(channels::SharedBytes::of(pixels));
        ASSERT_TRUE(h.sharedFrame(320, 240, attached.back()));
    }
    const MethodResponse stopped = h.stop();
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{kFrames}));

    // Nothing on the way copied the attached pixels: the encoder read the sender's own.
    std::size_t next = 0;
    for (int i = 0; i < kFrames; ++i) {
        if (i % 3 == 0)
            continue;
        EXPECT_EQ(h.writer->pictureData.at(std::size_t(i)),
                  reinterpret_cast<const std::uint8_t *>(attached.at(next++).data))
            << "frame " << i;
    }
    const DecodedVideo decoded = decodeVideo(h.path);
    ASSERT_EQ(decoded.centreLuma.size(), std::size_t{kFrames});
    // In limited range, grey 230 becomes 16 + 219 * 230 / 255, about 213, and grey 20 about 33.
    // The limits 200 and 40 leave room for coding loss, yet a frame out of order would land on the
    // wrong side.
    for (int i = 0; i < kFrames; ++i) {
        if (i % 2)
            EXPECT_LT(decoded.centreLuma[std::size_t(i)], 40) << "frame " << i;
        else
            EXPECT_GT(decoded.centreLuma[std::size_t(i)], 200) << "frame " << i;
    }
}

TEST(RecorderRecording, NoFrameLeavesNoFileAndSaysSo)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(320, 240, 24, "mic").isSuccess());
    EXPECT_TRUE(QFile::exists(h.path)) << "the fragmented file is open while recording";
    // Capturing starts after "start", so the comparison with the whole text covers only what
    // "stop" prints, and a second line would fail it.
    StdoutCapture out;
    const MethodResponse stopped = h.stop();
    EXPECT_TRUE(stopped.value
                == ChannelValue(ChannelMap{{"path", h.path},
                                           {"encoded", std::int64_t{0}},
                                           {"dropped", std::int64_t{0}},
                                           {"error", "no video frames were received"},
                                           {"persons", channels::ChannelList{}}}));
    EXPECT_FALSE(QFile::exists(h.path));
    EXPECT_EQ(out.text(),
              "VLNATIVE stop encoded=0 dropped=0 size=320x240 targetFps=24 effectiveFps=0.0 "
              "secs=0.0 audioSecs=0.0 error='no video frames were received'\n");
    // The hold that keeps the computer awake must be given back on this path too, although there
    // is no file to finish.
    EXPECT_EQ(h.sleep->held(), 0);
}

TEST(RecorderRecording, FramesDuringTheGraceAreKeptAndASecondStopAnswersNull)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(160, 120, 24).isSuccess());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(h.frame(160, 120));
    std::optional<MethodResponse> stopped;
    // send() returns without waiting for the answer, so the test can go on sending pictures while
    // the "stop" is pending.
    h.send("stop", {}, &stopped);
    h.settle();
    // Within the 150 ms grace: still appended.
    EXPECT_TRUE(h.frame(160, 120));
    EXPECT_TRUE(h.frame(160, 120));
    EXPECT_FALSE(stopped.has_value());
    // The two frames above moved the clock by about 83 ms, so 100 ms more passes the 150 ms grace
    // and the answer can come. The count is 5 + 2 = 7.
    h.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(h.await(&stopped));
    EXPECT_TRUE(stopped->value["encoded"] == ChannelValue(std::int64_t{7}));
    EXPECT_EQ(readMediaFile(h.path).video.packets, 7);
    EXPECT_TRUE(h.call("stop").value.isNull());
}

TEST(RecorderRecording, StopLineReportsTheRecording)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(160, 120, 24, "mic").isSuccess());
    for (int i = 0; i < 48; ++i)
        ASSERT_TRUE(h.frame(160, 120));
    StdoutCapture out;
    h.stop();
    // 48 frames over 2 s of clock (the report comes 150 ms after the last frame's slot).
    EXPECT_EQ(out.text(),
              "VLNATIVE stop encoded=48 dropped=0 size=160x120 targetFps=24 effectiveFps=22.3 "
              "secs=2.1 audioSecs=2.0 error=''\n");
}

// A refused picture costs one drop, and the recording goes on unless the writer says it can write
// no more. Then the recording ends by itself, the app is told, and the result waits for the next
// "stop".
TEST(RecorderRecording, RefusedAppendsAreCountedAndReported)
{
    struct Case
    {
        const char *name;
        QString writerError;
        bool stopsWriting;
        bool outOfSpace;
        std::int64_t encoded;
        QString error;
    };
    const QString writeFailed = QStringLiteral("Could not write the video file: Input/output error");
    // In the first two cases encoded is 4, two pictures before the refusal and two after; in the
    // others it stays at 2. An empty reason is replaced by a general one, and outOfSpace takes the
    // place of the writer's own text although that text is set as well.
    for (const Case &c :
         {Case{"one refusal without a reason", "", false, false, 4, "video append failed"},
          Case{"one refusal with the writer's reason", writeFailed, false, false, 4, writeFailed},
          Case{"the file fails: the recording ends at once with the reason", writeFailed, true, false, 2,
               "Recording stopped early: " + writeFailed + "."},
          Case{"the disk is full", writeFailed, true, true, 2, "Recording stopped early: the disk is full."}}) {
        SCOPED_TRACE(c.name);
        RecorderHarness h;
        ASSERT_TRUE(h.start(160, 120, 24).isSuccess());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(h.frame(160, 120));
        // These are set after two accepted pictures, so the refusal meets a recording that already
        // has something to keep.
        h.writer->refuseNext = c.writerError;
        h.writer->stopsWriting = c.stopsWriting;
        h.writer->outOfSpace = c.outOfSpace;
        EXPECT_FALSE(h.frame(160, 120)) << "refused by the writer: counted as dropped";
        // Recording goes on; a writer that stopped ended the recording, so pictures are refused uncounted.
        EXPECT_EQ(h.frame(160, 120), !c.stopsWriting);
        EXPECT_EQ(h.frame(160, 120), !c.stopsWriting);
        h.settle();
        EXPECT_EQ(h.interrupted, c.stopsWriting ? 1 : 0) << "the app hears of it at once";
        if (c.stopsWriting)
            EXPECT_TRUE(h.lastInterruption["reason"]
                        == ChannelValue(c.outOfSpace ? QStringLiteral("the disk is full") : writeFailed));
        const MethodResponse stopped = h.stop();
        // One in all four cases: pictures sent after the recording has ended are refused without
        // raising the count.
        EXPECT_TRUE(stopped.value["dropped"] == ChannelValue(std::int64_t{1}));
        EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(c.encoded));
        EXPECT_TRUE(stopped.value["error"] == ChannelValue(c.error));
        EXPECT_TRUE(h.stop().value.isNull()) << "the result was collected";
    }
}

// The writer can also fail between calls, with nobody waiting for an answer. The recorder learns
// of it at its next use of the writer, whether that brings a picture or sound.
TEST(RecorderRecording, AWriterThatFailsAfterTakingAPictureEndsTheRecordingAtTheNextPictureOrSound)
{
    struct Case
    {
        const char *name;
        QString audio;
        bool sendsAPicture;  // else only the sound mixer runs
        std::int64_t dropped;
    };
    const QString encoderFailed = QStringLiteral("The video encoder failed: Invalid argument");
    // The first case records no sound, so the picture itself must find the failure, and it counts
    // as dropped. In the second the mixer finds it and no picture is lost, so dropped stays 0.
    for (const Case &c : {Case{"the next picture", "none", true, 1}, Case{"the sound mixer alone", "mic", false, 0}}) {
        SCOPED_TRACE(c.name);
        RecorderHarness h;
        ASSERT_TRUE(h.start(160, 120, 24, c.audio).isSuccess());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(h.frame(160, 120));
        {
            std::lock_guard lock(h.writer->mutex);
            h.writer->failedOnItsOwn = encoderFailed;
        }
        if (c.sendsAPicture)
            EXPECT_FALSE(h.frame(160, 120));
        else
            h.advance(std::chrono::milliseconds(40));
        ASSERT_TRUE(processEventsUntil([&] { return h.interrupted == 1; }));
        EXPECT_TRUE(h.lastInterruption["reason"] == ChannelValue(encoderFailed));
        EXPECT_FALSE(h.frame(160, 120)) << "nothing more is taken";
        const MethodResponse stopped = h.stop();
        EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{2}));
        EXPECT_TRUE(stopped.value["dropped"] == ChannelValue(c.dropped));
        EXPECT_TRUE(stopped.value["error"] == ChannelValue("Recording stopped early: " + encoderFailed + "."));
    }
}

// The rate is width * height * fps * 0.14 between two limits. 1280 * 720 * 30 * 0.14 = 3870720
// passes unchanged; 640x360 at 15 fps would give 483840 and is raised to 2500000; 3840x2160 at 60
// fps would give 69672960 and is cut to 24000000.
TEST(RecorderRecording, BitRateFollowsThePictureRateWithinLimits)
{
    struct Case
    {
        std::int64_t w, h, fps, expected;
    };
    for (const Case &c : {Case{1280, 720, 30, 3'870'720}, Case{1920, 1080, 30, 8'709'120},
                          Case{640, 360, 15, 2'500'000}, Case{3840, 2160, 60, 24'000'000}}) {
        EXPECT_EQ(host::MediaWriter::videoBitRate(c.w, c.h, c.fps), c.expected);
    }
}

// On POSIX systems an open file can still be written after its name is gone, so a removal raises
// no write error by itself. The recorder has to notice the missing name and put back the whole
// file, earlier pictures included.
TEST(RecorderRecording, AFileRemovedWhileRecordingIsPutBackWithEverything)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder, const QString &file)> remove;
        bool folderMadeAgain;
    };
    const std::vector<Case> cases = {
        {"the folder removed", [](const QString &folder, const QString &) { QDir(folder).removeRecursively(); }, true},
        {"the file unlinked", [](const QString &, const QString &file) { QFile::remove(file); }, false},
        {"folder and parent removed",
         [](const QString &folder, const QString &) { QDir(QFileInfo(folder).absolutePath()).removeRecursively(); },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecorderHarness h;
        // The folder lies two levels below the temporary directory, so the last case can remove
        // its parent as well without touching the harness's own directory.
        const QString folder = h.dir.filePath(QStringLiteral("recordings/private"));
        h.path = folder + QStringLiteral("/velmarine_2.mp4");
        ASSERT_TRUE(h.start(160, 120, 24).isSuccess());
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(h.frame(160, 120));
        c.remove(folder, h.path);
        ASSERT_FALSE(QFile::exists(h.path));
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(h.frame(160, 120));
        EXPECT_TRUE(QFile::exists(h.path)) << "put back while recording, at the next write";

        const MethodResponse stopped = h.stop();
        EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{120}));
        // get() gives a pointer that is null when the value is not a string, so it is checked
        // before the text is read. The error is filled although no picture was lost, so the user
        // learns of the removal.
        const QString *error = stopped.value["error"].get<QString>();
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(QLatin1String("was removed while recording"))) << error->toStdString();
        const FileReport report = readMediaFile(h.path);
        EXPECT_TRUE(report.opened);
        // All 120 pictures must be there, 60 from before the removal and 60 from after. A file
        // begun afresh at the removal would hold only the later ones.
        EXPECT_EQ(report.video.packets, 120);
        const DecodedVideo decoded = decodeVideo(h.path);
        EXPECT_EQ(decoded.frames, 120);
        EXPECT_EQ(decoded.errors, 0);
        // Only a folder the recorder had to make again is checked: neither the group nor others
        // may read it.
        if (c.folderMadeAgain)
            EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
                << "the folder made again is private";
    }
}

// The "velmarine/mp4" method table: argument reading, errors and the
// microphone permission step, driven from the app end of the messenger.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <limits>

#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_harness.h"
#include "tests/host/recorder/stdout_capture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/event_loop_gate.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelList;
using channels::ChannelMap;
using channels::ChannelValue;
using channels::MethodResponse;

namespace {

// The same text answers every refused start, whichever argument was at fault.
const QString kBadArgs = QStringLiteral("start needs path, width and height");
const QString kMicDenied = QStringLiteral(
    "Microphone access is off. Turn it on in your desktop's Settings > Privacy > Microphone.");

// Width and height are channel values, not ints, so that tests can pass text, NaN or huge numbers.
// Audio is "none", which keeps the microphone permission step out of the way; tests about sound
// write their own map.
ChannelMap startArgs(RecorderHarness &h, ChannelValue width, ChannelValue height)
{
    return ChannelMap{{"path", h.path}, {"width", std::move(width)}, {"height", std::move(height)}, {"audio", "none"}};
}

// The figure after `key=` in the recorder's summary line.
QString summaryField(const QString &line, const QString &key)
{
    // The word boundary stops a key from matching the tail of a longer one, and the value ends at
    // the next space: in "size=64x48 targetFps=24" the key "size" gives "64x48". The key goes into
    // the pattern unescaped, so it must be a plain word. A missing key gives an empty string,
    // which fails the comparison.
    const QRegularExpression re(QStringLiteral("\\b%1=(\\S+)").arg(key));
    return re.match(line).captured(1);
}

}  // namespace

TEST(RecorderChannel, StartRefusesUnusableArgumentsWithBadArgs)
{
    // One harness serves all the cases, so each refusal must also leave the recorder idle: had one
    // start got through, the next case would be answered "busy" instead of "bad_args".
    RecorderHarness h;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        ChannelValue arguments;
    };
    // The smallest side is 16, and 15.9 is not rounded up to it. 1e30 does not fit in a 64-bit
    // integer at all, while 1 << 40 does but is far more than an int can hold, so the two reach
    // different limits.
    const std::vector<Case> cases = {
        {"no arguments", {}},
        {"arguments not a map", ChannelList{h.path, 1280, 720}},
        {"path missing", ChannelMap{{"width", 1280}, {"height", 720}}},
        {"path not text", ChannelMap{{"path", 7}, {"width", 1280}, {"height", 720}}},
        {"width 15", startArgs(h, 15, 720)},
        {"height 15.9", startArgs(h, 1280, 15.9)},
        {"width missing", ChannelMap{{"path", h.path}, {"height", 720}}},
        {"width text", startArgs(h, "1280", 720)},
        {"width NaN", startArgs(h, nan, 720)},
        {"height infinite", startArgs(h, 1280, inf)},
        {"width beyond 64 bits", startArgs(h, 1e30, 720)},
        {"width negative", startArgs(h, std::int64_t{-1280}, 720)},
        {"width beyond what an encoder takes", startArgs(h, std::int64_t{1} << 40, 720)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MethodResponse r = h.call("start", c.arguments);
        EXPECT_EQ(r.kind, MethodResponse::Kind::error);
        EXPECT_EQ(r.code, "bad_args");
        EXPECT_EQ(r.message, kBadArgs);
    }
    EXPECT_FALSE(QFile::exists(h.path));
}

TEST(RecorderChannel, StartReadsSizeAndRateAsSpecified)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        ChannelValue width;
        ChannelValue height;
        // nullopt leaves the key out of the map altogether, which is the "missing" case.
        std::optional<ChannelValue> fps;
        int frameW;
        int frameH;
        QString size;
        QString targetFps;
    };
    // Fractions are cut off and sizes then go down to even: 1281.9 becomes 1281 and then 1280, and
    // 721 becomes 720. The rate is cut the same way and held within 1 to 60, so 30.9 gives 30, -5
    // gives 1 and 120 gives 60. A rate that is missing, text or NaN gives 15. The frames
    // themselves are sent at the odd size and must still be accepted.
    const std::vector<Case> cases = {
        {"smallest", 16, 16, 24, 16, 16, "16x16", "24"},
        {"real and odd sizes become even", 1281.9, std::int64_t{721}, 30.9, 1281, 721, "1280x720", "30"},
        {"fps missing", 64, 48, std::nullopt, 64, 48, "64x48", "15"},
        {"fps 0", 64, 48, 0, 64, 48, "64x48", "1"},
        {"fps negative", 64, 48, -5, 64, 48, "64x48", "1"},
        {"fps 120", 64, 48, 120, 64, 48, "64x48", "60"},
        {"fps text", 64, 48, "x", 64, 48, "64x48", "15"},
        {"fps NaN", 64, 48, nan, 64, 48, "64x48", "15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecorderHarness h;
        ChannelMap args = startArgs(h, c.width, c.height);
        if (c.fps)
            args["fps"] = *c.fps;
        const MethodResponse started = h.call("start", args);
        ASSERT_TRUE(started.isSuccess()) << started.code.toStdString() << " " << started.message.toStdString();
        EXPECT_TRUE(started.value == ChannelValue(true));
        EXPECT_TRUE(h.frame(c.frameW, c.frameH));
        EXPECT_TRUE(h.frame(c.frameW, c.frameH));
        QString line;
        {
            // The capture covers the stop alone, since that is when the summary line is printed,
            // and its text is read before the scope ends.
            StdoutCapture out;
            const MethodResponse stopped = h.stop();
            ASSERT_TRUE(stopped.isSuccess());
            line = out.text();
        }
        EXPECT_TRUE(line.startsWith("VLNATIVE stop encoded=2 dropped=0 size=")) << line.toStdString();
        EXPECT_EQ(summaryField(line, "size"), c.size);
        EXPECT_EQ(summaryField(line, "targetFps"), c.targetFps);
        // The summary line is the recorder's own word, so the size is also checked against the
        // finished file.
        const FileReport file = readMediaFile(h.path);
        EXPECT_EQ(QStringLiteral("%1x%2").arg(file.video.width).arg(file.video.height), c.size);
    }
}

TEST(RecorderChannel, BusyWhileRecordingLeavesTheRecordingRunning)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(64, 48).isSuccess());
    EXPECT_TRUE(h.frame(64, 48));
    // Asks for another size on purpose. If the refused start had changed anything, the 64x48 frame
    // sent after it would no longer fit, and the stop could not report two encoded frames.
    const MethodResponse second = h.call("start", startArgs(h, 320, 240));
    EXPECT_EQ(second.code, "busy");
    EXPECT_EQ(second.message, "Already recording");
    EXPECT_TRUE(h.frame(64, 48));
    const MethodResponse stopped = h.stop();
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{2}));
    EXPECT_TRUE(stopped.value["error"] == ChannelValue(""));
}

// The file is finished on the recorder's own queue: meanwhile the UI thread's
// loop goes on turning, and the answer to "stop" comes through it. The writer
// holds its finish until the loop has ticked.
TEST(RecorderChannel, StopLeavesTheUiLoopRunningWhileTheFileIsFinished)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(64, 48).isSuccess());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(h.frame(64, 48));
    {
        // Must be set before "stop" is sent, or the file could be finished before the test gets to
        // watch the loop.
        std::lock_guard lock(h.writer->mutex);
        h.writer->holdFinish = true;
    }
    std::optional<MethodResponse> stopped;
    // Sent without waiting, because the answer cannot come until the test itself releases the
    // writer further down.
    h.send("stop", {}, &stopped);
    h.settle();
    // The clock is a fake one, so the grace time at the end of a recording has to be passed by
    // hand before the writer is asked to finish.
    h.advance(host::Mp4Recorder::kStopGrace);
    ASSERT_TRUE(processEventsUntil([&] {
        std::lock_guard lock(h.writer->mutex);
        return h.writer->finishing;
    }));

    EventLoopGate gate;
    // The writer is let go from the loop itself after ten ticks. If "stop" blocked the UI thread,
    // those ticks could not happen and the gate would not be opened by the loop.
    gate.openAfterTicks(10, [&] { h.writer->releaseFinish(); });
    bool openedFirst = false;
    ASSERT_TRUE(processEventsUntil([&] {
        // Read before the check for an answer, so the value kept is the one from the same pass in
        // which the answer was seen.
        openedFirst = gate.openedByLoop();
        return stopped.has_value();
    }));
    EXPECT_TRUE(openedFirst) << "the stop held the UI thread until the file was finished";
    EXPECT_TRUE(stopped->value["encoded"] == ChannelValue(std::int64_t{5}));
    EXPECT_TRUE(stopped->value["error"] == ChannelValue(""));
    EXPECT_EQ(h.writer->finishes, 1);
}

TEST(RecorderChannel, OtherMethodsAndStopWithoutRecording)
{
    RecorderHarness h;
    EXPECT_EQ(h.call("record", ChannelMap{}).kind, MethodResponse::Kind::notImplemented);
    EXPECT_EQ(h.call("interrupted").kind, MethodResponse::Kind::notImplemented);
    const MethodResponse stopped = h.call("stop");
    EXPECT_TRUE(stopped.isSuccess());
    // Stopping while idle is a success with a null value, not an error. Later tests use this to
    // show that a failed start left no recording behind.
    EXPECT_TRUE(stopped.value.isNull());
}

TEST(RecorderChannel, FrameWithMissingOrWrongArgumentsAnswersFalse)
{
    RecorderHarness h;
    ASSERT_TRUE(h.start(64, 48).isSuccess());
    const QByteArray data = RecorderHarness::solidFrame(64, 48, 1, 2, 3);
    const channels::SharedBytes attached = channels::SharedBytes::of(data);
    const channels::SharedBytes shortByOne = channels::SharedBytes::of(data.chopped(1));
    struct Case
    {
        const char *name;
        ChannelValue arguments;
        channels::SharedBytes attachment;
    };
    // Pixels can come as "data" in the map or as an attachment beside it. A "data" entry of the
    // wrong kind is refused even when a good attachment is there, and an attachment one byte short
    // is refused as well.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"no pixels", ChannelMap{{"w", 64}, {"h", 48}}, {}},
        {"data of another kind", ChannelMap{{"data", "text"}, {"w", 64}, {"h", 48}}, {}},
        {"w as text", ChannelMap{{"data", data}, {"w", "64"}, {"h", 48}}, {}},
        {"h not a number", ChannelMap{{"data", data}, {"w", 64}, {"h", std::numeric_limits<double>::quiet_NaN()}}, {}},
        {"no h", ChannelMap{{"data", data}, {"w", 64}}, {}},
        {"attached, data of another kind", ChannelMap{{"data", "text"}, {"w", 64}, {"h", 48}}, attached},
        {"attached, no h", ChannelMap{{"w", 64}}, attached},
        {"attached one byte short", ChannelMap{{"w", 64}, {"h", 48}}, shortByOne},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MethodResponse r = h.call("frame", c.arguments, c.attachment);
        // A bad frame is a successful call with the value false, not an error.
        EXPECT_TRUE(r.isSuccess());
        EXPECT_TRUE(r.value == ChannelValue(false));
    }
    const MethodResponse stopped = h.stop();
    // Refused frames are not counted as dropped. As none was accepted, the recording ends with an
    // error about missing video.
    EXPECT_TRUE(stopped.value["dropped"] == ChannelValue(std::int64_t{0}));
    EXPECT_TRUE(stopped.value["error"] == ChannelValue("no video frames were received"));
}

TEST(RecorderChannel, MuteSetsAndClearsTheMicrophoneRing)
{
    // No recording is started here: "mute" acts on the ring at any time, and the ring belongs to
    // the recorder, not to one recording.
    RecorderHarness h;
    auto &mic = h.recorder->mic();
    mic.push(std::vector<float>(100, 0.5f), 48000);
    ASSERT_EQ(mic.size(), 100u);

    MethodResponse r = h.call("mute", ChannelMap{{"muted", true}});
    EXPECT_TRUE(r.value == ChannelValue(true));
    EXPECT_TRUE(mic.isMuted());
    EXPECT_EQ(mic.size(), 0u);
    mic.push(std::vector<float>(100, 0.5f), 48000);
    EXPECT_EQ(mic.size(), 0u) << "sound captured while muted is not kept";

    // Anything but a true "muted" unmutes: no arguments, a value that is not a bool, or false. The
    // loop mutes again each time, so every form has to clear the flag by itself.
    for (const ChannelValue &unmute :
         {ChannelValue(), ChannelValue(ChannelMap{{"muted", "yes"}}), ChannelValue(ChannelMap{{"muted", false}})}) {
        h.call("mute", ChannelMap{{"muted", true}});
        r = h.call("mute", unmute);
        EXPECT_TRUE(r.value == ChannelValue(true));
        EXPECT_FALSE(mic.isMuted());
    }
}

TEST(RecorderChannel, MicrophonePermissionDecidesAudioStarts)
{
    using Status = host::MicrophonePermission::Status;
    struct Case
    {
        const char *name;
        Status status;
        std::optional<bool> userAnswer;  // when asked
        bool started;
    };
    // Denied and restricted end the start at once. Just notDetermined puts the question to the
    // user, and then the answer decides.
    const std::vector<Case> cases = {
        {"authorised", Status::authorised, std::nullopt, true},
        {"denied", Status::denied, std::nullopt, false},
        {"restricted", Status::restricted, std::nullopt, false},
        {"asked and granted", Status::notDetermined, true, true},
        {"asked and refused", Status::notDetermined, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecorderHarness h;
        h.microphone->setStatus(c.status);
        std::optional<MethodResponse> answer;
        // Sent without waiting, since in the undecided cases no answer comes before the user has
        // replied. The mode is "webrtc", which needs the permission just as "mic" does.
        h.send("start", ChannelMap{{"path", h.path}, {"width", 64}, {"height", 48}, {"audio", "webrtc"}}, &answer);
        h.settle();
        if (c.userAnswer) {
            EXPECT_FALSE(answer.has_value()) << "waits for the user";
            ASSERT_TRUE(h.microphone->answer(*c.userAnswer));
        }
        ASSERT_TRUE(h.await(&answer));
        if (c.started) {
            EXPECT_TRUE(answer->value == ChannelValue(true));
            EXPECT_EQ(h.audio->lastMode(), "webrtc");
            EXPECT_TRUE(h.audio->running());
        } else {
            EXPECT_EQ(answer->code, "mic_denied");
            EXPECT_EQ(answer->message, kMicDenied);
            // A refusal comes before anything is created: there is no file, and "stop" finds
            // nothing to end.
            EXPECT_FALSE(QFile::exists(h.path));
            EXPECT_TRUE(h.call("stop").value.isNull());
        }
    }
}

TEST(RecorderChannel, AudioNoneNeverAsksAndUnknownModeRecordsLikeMic)
{
    RecorderHarness h;
    // An undecided permission would hold up any start that needs it, so this start succeeding
    // shows that "none" skips the step.
    h.microphone->setStatus(host::MicrophonePermission::Status::notDetermined);
    ASSERT_TRUE(h.start(64, 48, 24, "none").isSuccess());
    EXPECT_EQ(h.microphone->requests(), 0);
    EXPECT_FALSE(h.audio->running());
    h.frame(64, 48);
    h.stop();
    EXPECT_FALSE(readMediaFile(h.path).audio.present);

    h.microphone->setStatus(host::MicrophonePermission::Status::authorised);
    ASSERT_TRUE(h.start(64, 48, 24, "surround").isSuccess());
    // The unknown name reaches the capture unchanged; it is not replaced by "mic" on the way.
    EXPECT_EQ(h.audio->lastMode(), "surround");
    EXPECT_TRUE(h.audio->running());
    // Twelve frames at 24 a second are half a second on the fake clock, enough to get past the
    // first 260 ms, in which no sound is written yet.
    for (int i = 0; i < 12; ++i)
        h.frame(64, 48);
    h.stop();
    EXPECT_FALSE(h.audio->running());
    const FileReport file = readMediaFile(h.path);
    EXPECT_TRUE(file.audio.present);
    EXPECT_EQ(file.audio.codec, AV_CODEC_ID_AAC);
}

TEST(RecorderChannel, SecondStartDuringThePermissionStepAnswersBusy)
{
    RecorderHarness h;
    h.microphone->setStatus(host::MicrophonePermission::Status::notDetermined);
    std::optional<MethodResponse> first;
    std::optional<MethodResponse> second;
    const ChannelMap args{{"path", h.path}, {"width", 64}, {"height", 48}, {"audio", "mic"}};
    // Both starts go out before the loop runs, so neither finds a recording under way and both ask
    // for permission. The recorder therefore has to look again once the permission is there, and
    // the second start is turned away at that point.
    h.send("start", args, &first);
    h.send("start", args, &second);
    h.settle();
    EXPECT_EQ(h.microphone->requests(), 2);
    ASSERT_TRUE(h.microphone->answer(true));
    ASSERT_TRUE(h.microphone->answer(true));
    ASSERT_TRUE(h.await(&first));
    ASSERT_TRUE(h.await(&second));
    EXPECT_TRUE(first->value == ChannelValue(true));
    EXPECT_EQ(second->code, "busy");
    EXPECT_TRUE(h.frame(64, 48));
    const MethodResponse stopped = h.stop();
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{1}));
    // The first recording's file is untouched by the refused start and holds its one frame.
    EXPECT_EQ(readMediaFile(h.path).video.packets, 1);
}

TEST(RecorderChannel, WriterAndAudioFailuresAnswerOneErrorAndLeaveTheRecorderReady)
{
    using Stage = host::MediaWriterOpenFailure::Stage;
    RecorderHarness h;

    // A folder that cannot be created: the file cannot be.
    MethodResponse r = h.call(
        "start", ChannelMap{{"path", "/proc/velmarine-none/x.mp4"}, {"width", 64}, {"height", 48}, {"audio", "none"}});
    EXPECT_EQ(r.code, "writer");
    EXPECT_TRUE(r.message.startsWith("Could not create the video file: ")) << r.message.toStdString();
    // The system's own reason follows the prefix. Its wording can vary, so the test asks just that
    // there is some.
    EXPECT_GT(r.message.size(), QStringLiteral("Could not create the video file: ").size());

    struct Case
    {
        Stage stage;
        QString description;
        QString message;
    };
    // A rejected video input has a fixed message. A failed start of writing passes on the writer's
    // description, or "unknown error" when that is empty.
    for (const Case &c : {Case{Stage::videoInput, "", "The video encoder rejected the settings."},
                          Case{Stage::startWriting, "", "Could not start writing: unknown error"},
                          Case{Stage::startWriting, "Disk full", "Could not start writing: Disk full"}}) {
        h.writer->openFailure = host::MediaWriterOpenFailure{c.stage, c.description};
        r = h.start(64, 48);
        EXPECT_EQ(r.code, "writer");
        EXPECT_EQ(r.message, c.message);
    }
    // Cleared so that the next start gets past the writer and the failure comes from the audio
    // side.
    h.writer->openFailure.reset();

    h.audio->failWith("No microphone input is available.");
    r = h.start(64, 48, 24, "mic");
    EXPECT_EQ(r.code, "audio");
    EXPECT_EQ(r.message, "Could not start the microphone: No microphone input is available.");
    // By the time the audio fails the start is well under way, so it has to be undone: no
    // recording remains, and the hold on sleep is back to zero.
    EXPECT_TRUE(h.call("stop").value.isNull());
    EXPECT_EQ(h.sleep->held(), 0);

    // Ready again.
    ASSERT_TRUE(h.start(64, 48).isSuccess());
    // A recording that works from start to stop shows that none of the five failures left the
    // recorder stuck.
    EXPECT_TRUE(h.frame(64, 48));
    EXPECT_TRUE(h.stop().value["error"] == ChannelValue(""));
}

// The computer going to sleep: the file is closed and kept, the app is told,
// and the result waits for the next "stop".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <thread>

#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_harness.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelValue;
using channels::MethodResponse;

namespace {

// Fires a sleep event at different moments of a recording: while idle, while recording, in the
// grace after "stop" and while the file is being closed. The moment decides who gets the result: a
// "stop" already waiting takes it, otherwise it is kept for the next one, and a new "start"
// discards it. Each recording that sleep cuts short tells the app once, and the hold that delays
// sleep is given back when the file is closed. Held finishes and the test's clock put the events
// in a fixed order.
const QString kSleepError = QStringLiteral("Recording stopped early: the computer went to sleep.");

// Starts a recording with microphone sound and sends the given number of pictures. It returns
// nothing because gtest's ASSERT macros can only be used in functions that return void.
void recordFrames(RecorderHarness &h, int frames)
{
    ASSERT_TRUE(h.start(160, 120, 24, "mic").isSuccess());
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(h.frame(160, 120));
}

}  // namespace

TEST(RecorderSleep, SleepDuringRecordingClosesTheFileAndTheNextStopCollectsIt)
{
    RecorderHarness h;
    recordFrames(h, 24);
    EXPECT_EQ(h.sleep->held(), 1) << "sleep waits while the file is open";
    EXPECT_TRUE(h.sleep->observing());

    h.sleep->fireSleep();
    h.settle();
    // The interruption reaches the app as an event, so the event loop has to run before the count
    // can change.
    ASSERT_TRUE(processEventsUntil([&] { return h.interrupted == 1; }));
    EXPECT_EQ(h.sleep->held(), 0) << "released once the file is closed";
    EXPECT_FALSE(h.frame(160, 120)) << "no longer recording";

    // Kept as written (fragmented), so the computer is not held up by a rewrite.
    const FileReport file = readMediaFile(h.path);
    EXPECT_EQ(file.video.packets, 24);
    EXPECT_TRUE(file.audio.present);
    EXPECT_TRUE(file.topLevelBoxes.contains("moof"));
    EXPECT_EQ(decodeVideo(h.path).frames, 24);

    // call() does not move the clock, so this answer comes without the 150 ms grace: the file is
    // already closed and the result only has to be handed over.
    const MethodResponse stopped = h.call("stop");
    EXPECT_TRUE(stopped.value["error"] == ChannelValue(kSleepError));
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{24}));
    EXPECT_TRUE(stopped.value["path"] == ChannelValue(h.path));
    EXPECT_FALSE(h.sleep->observing());
    // A result is handed over once. With it collected and nothing recording, "stop" answers null.
    EXPECT_TRUE(h.call("stop").value.isNull());
}

TEST(RecorderSleep, SleepWhileIdleOrBeforeAnyFrame)
{
    RecorderHarness h;
    h.sleep->fireSleep();  // nothing observes yet
    ASSERT_TRUE(h.start(160, 120).isSuccess());
    h.sleep->fireSleep();
    h.settle();
    ASSERT_TRUE(processEventsUntil([&] { return h.interrupted == 1; }));
    EXPECT_FALSE(QFile::exists(h.path)) << "nothing was recorded";
    const MethodResponse stopped = h.call("stop");
    // Sleep is given as the reason even though no picture came; a plain "stop" at this point would
    // say that no video frames were received.
    EXPECT_TRUE(stopped.value["error"] == ChannelValue(kSleepError));
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{0}));

    // A sleep with no recording running does nothing.
    h.sleep->fireSleep();
    h.settle();
    EXPECT_EQ(h.interrupted, 1);
}

// Here the "stop" has arrived but its grace is still running when sleep comes. The pending call
// gets the sleep error, nothing is left over for a later one, and the app is still told of the
// interruption.
TEST(RecorderSleep, SleepDuringTheGraceGivesTheInterruptedResultToThatStop)
{
    RecorderHarness h;
    recordFrames(h, 10);
    std::optional<MethodResponse> stopped;
    h.send("stop", {}, &stopped);
    h.settle();
    h.sleep->fireSleep();
    h.settle();
    h.advance(std::chrono::milliseconds(150));
    ASSERT_TRUE(h.await(&stopped));
    EXPECT_TRUE(stopped->value["error"] == ChannelValue(kSleepError));
    EXPECT_TRUE(stopped->value["encoded"] == ChannelValue(std::int64_t{10}));
    ASSERT_TRUE(processEventsUntil([&] { return h.interrupted == 1; }));
    EXPECT_TRUE(h.call("stop").value.isNull());
    EXPECT_EQ(readMediaFile(h.path).video.packets, 10);
}

TEST(RecorderSleep, SleepWhileTheStopFinishesChangesNothing)
{
    RecorderHarness h;
    recordFrames(h, 10);
    h.writer->holdFinish = true;
    std::optional<MethodResponse> stopped;
    h.send("stop", {}, &stopped);
    h.settle();
    h.advance(std::chrono::milliseconds(150));
    // Sleep must come only after the writer has begun to finish. Fired earlier it would fall into
    // the grace, and the "stop" would get the sleep error as in the test above.
    ASSERT_TRUE(h.writer->waitUntilFinishing());
    h.sleep->fireSleep();
    h.writer->releaseFinish();
    ASSERT_TRUE(h.await(&stopped));
    EXPECT_TRUE(stopped->value["error"] == ChannelValue(""));
    h.settle();
    EXPECT_EQ(h.interrupted, 0);
    // A sleep that arrives now must not close the file a second time or turn a normal ending into
    // an interrupted one.
    EXPECT_EQ(h.writer->finishes, 1);
    EXPECT_EQ(h.sleep->held(), 0);
}

// The reverse order: sleep starts closing the file and "stop" comes while that is still going on.
// The call must wait for the result and not answer null, although the recording has already ended.
TEST(RecorderSleep, StopWhileTheInterruptedFileIsClosingWaitsForItsResult)
{
    RecorderHarness h;
    recordFrames(h, 10);
    h.writer->holdFinish = true;
    h.sleep->fireSleep();
    ASSERT_TRUE(h.writer->waitUntilFinishing());
    std::optional<MethodResponse> stopped;
    h.send("stop", {}, &stopped);
    QCoreApplication::processEvents();
    EXPECT_FALSE(stopped.has_value());
    h.writer->releaseFinish();
    ASSERT_TRUE(h.await(&stopped));
    EXPECT_TRUE(stopped->value["error"] == ChannelValue(kSleepError));
    EXPECT_TRUE(stopped->value["encoded"] == ChannelValue(std::int64_t{10}));
}

// The first recording's result is never collected. The second must report its own 2 pictures, not
// 3 or 5, and no error. Its hold is the only one, and one "stop" ends the observing although
// "start" ran twice.
TEST(RecorderSleep, ANewStartDropsAnUncollectedResultAndObservesOnce)
{
    RecorderHarness h;
    recordFrames(h, 3);
    h.sleep->fireSleep();
    h.settle();
    ASSERT_TRUE(processEventsUntil([&] { return h.interrupted == 1; }));
    recordFrames(h, 2);
    EXPECT_EQ(h.sleep->held(), 1);
    const MethodResponse stopped = h.stop();
    EXPECT_TRUE(stopped.value["error"] == ChannelValue(""));
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{2}));
    EXPECT_FALSE(h.sleep->observing());
    EXPECT_EQ(h.sleep->held(), 0);
}

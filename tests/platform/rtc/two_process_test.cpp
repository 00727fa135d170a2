// Two engines in two processes: this test offers, velmarine-rtc-peer answers,
// signalling as JSON lines over the child's stdin/stdout.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/child_call_peer.h"

namespace velmarine::rtc {
namespace {

using velmarine::testing::blockingWait;
using velmarine::testing::ChildCallPeer;
using velmarine::testing::processEventsUntil;

// Checks both directions of one call: first what this process receives, then what the child
// reports about our media. Readiness comes before connecting, and each failure prints the child's
// own error.
TEST(TwoProcessCall, MediaFlowsBothWaysBetweenProcesses)
{
    auto stream = testing::openSyntheticStream(440, 320, 240);
    ChildCallPeer child(stream, {.toneHz = 880, .width = 320, .height = 240});
    ASSERT_TRUE(child.waitUntilReady()) << child.error().toStdString();
    ASSERT_TRUE(child.connect()) << child.error().toStdString();
    tools::LinePeer &peer = child.peer();

    // Waiting for 20 frames ensures there is a picture before its brightness is measured.
    ASSERT_TRUE(processEventsUntil([&] { return peer.remoteView().framesReceived() >= 20; }));
    EXPECT_GT(testing::meanLuma(peer.remoteView().currentFrame()), 40);
    // Counting from here shows that decoding continues: if 25 frames were decoded, the wait ends
    // at 36.
    const auto decoded = peer.connection()->framesDecoded();
    ASSERT_TRUE(processEventsUntil([&] { return peer.connection()->framesDecoded() > decoded + 10; }));
    EXPECT_TRUE(processEventsUntil([&] { return peer.toneLevel(880) > 0.05; }));

    // The child saw our picture and heard our tone.
    QJsonObject childReport;
    // The report that meets both conditions is kept, so the brightness checked below belongs to
    // the same one.
    ASSERT_TRUE(processEventsUntil([&] {
        childReport = child.report();
        return childReport.value("framesDecoded").toInteger() > 20
            && childReport.value("toneLevels").toObject().value("440").toDouble() > 0.05;
    }));
    EXPECT_GT(childReport.value("luma").toDouble(), 40);
    EXPECT_TRUE(child.error().isEmpty()) << child.error().toStdString();

    // The call ends before its stream is disposed of, and a failed hang-up fails the test.
    EXPECT_TRUE(child.hangUp());
    blockingWait(stream->dispose());
}

}  // namespace
}  // namespace velmarine::rtc

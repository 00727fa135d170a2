// Two engines in two processes: this test offers, velmarine-rtc-peer answers,
// signalling as JSON lines over the child's stdin/stdout.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QProcess>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tools/rtc_peer/line_peer.h"

namespace velmarine::rtc {
namespace {

using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

TEST(TwoProcessCall, MediaFlowsBothWaysBetweenProcesses)
{
    auto stream = testing::openSyntheticStream(440, 320, 240);
    QProcess child;
    child.setProgram(QStringLiteral(VELMARINE_RTC_PEER));
    child.setArguments({"--tone", "880", "--width", "320", "--height", "240"});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    ASSERT_TRUE(child.waitForStarted());

    tools::LinePeer peer(&child, stream);
    QJsonObject childReport;
    QString childError;
    QObject::connect(&peer, &tools::LinePeer::reportReceived, [&](const QJsonObject &r) { childReport = r; });
    QObject::connect(&peer, &tools::LinePeer::failed, [&](const QString &m) { childError = m; });
    bool ready = false;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
        ready = true;
        peer.receive(child.readAllStandardOutput());
    });
    ASSERT_TRUE(processEventsUntil([&] { return ready; }));

    blockingWait(peer.offer());
    ASSERT_TRUE(
        processEventsUntil([&] { return peer.connection()->connectionState() == PeerConnectionState::Connected; },
                           std::chrono::seconds(15)))
        << childError.toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return peer.remoteView().framesReceived() >= 20; }));
    EXPECT_GT(testing::meanLuma(peer.remoteView().currentFrame()), 40);
    const auto decoded = peer.connection()->framesDecoded();
    ASSERT_TRUE(processEventsUntil([&] { return peer.connection()->framesDecoded() > decoded + 10; }));
    EXPECT_TRUE(processEventsUntil([&] { return peer.toneLevel(880) > 0.05; }));

    // The child saw our picture and heard our tone.
    ASSERT_TRUE(processEventsUntil([&] {
        childReport = {};
        peer.requestReport();
        processEventsUntil([&] { return !childReport.isEmpty(); }, std::chrono::seconds(2));
        return childReport.value("framesDecoded").toInteger() > 20
            && childReport.value("toneLevels").toObject().value("440").toDouble() > 0.05;
    }));
    EXPECT_GT(childReport.value("luma").toDouble(), 40);
    EXPECT_TRUE(childError.isEmpty()) << childError.toStdString();

    peer.send(QJsonObject{{"type", "bye"}});
    EXPECT_TRUE(child.waitForFinished(10000));
    blockingWait(peer.connection()->close());
    blockingWait(peer.remoteView().dispose());
    blockingWait(stream->dispose());
}

}  // namespace
}  // namespace velmarine::rtc

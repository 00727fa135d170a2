// Calls over a shaped link: this process offers, velmarine-rtc-peer answers
// from another network namespace behind velmarine-link-shaper (a bottleneck
// with its queue, delay, jitter that reorders, random loss). What must hold:
// pictures and sound keep coming, the sent bitrate settles below a cap and
// climbs back when it lifts, the picture steps down in size rather than
// starving, and the receive buffer grows with the round trip.
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/send_rate_controller.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tools/rtc_peer/line_peer.h"

namespace velmarine::rtc {
namespace {

using namespace std::chrono_literals;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

constexpr int kWidth = 960;
constexpr int kHeight = 540;

// One call across the shaped link, this process offering.
class ShapedCall
{
public:
    explicit ShapedCall(const QStringList &shape)
    {
        stream = testing::openSyntheticStream(440, kWidth, kHeight);
        control = dir.filePath(QStringLiteral("control"));
        child.setProgram(QStringLiteral(VELMARINE_LINK_SHAPER));
        child.setArguments(QStringList{"--control", control} + shape
                           + QStringList{"--", QStringLiteral(VELMARINE_RTC_PEER), "--tone", "880", "--width",
                                         QString::number(kWidth), "--height", QString::number(kHeight)});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer = std::make_unique<tools::LinePeer>(&child, stream);
        QObject::connect(&child, &QProcess::readyReadStandardOutput,
                         [this] { peer->receive(child.readAllStandardOutput()); });
        QObject::connect(peer.get(), &tools::LinePeer::readyReceived, [this] { ready = true; });
        QObject::connect(peer.get(), &tools::LinePeer::reportReceived, [this](const QJsonObject &r) { report = r; });
        child.start();
    }
    ~ShapedCall()
    {
        peer->send(QJsonObject{{"type", "bye"}});
        if (!child.waitForFinished(10000))
            child.kill();
        if (auto connection = peer->connection())
            blockingWait(connection->close());
        blockingWait(peer->remoteView().dispose());
        blockingWait(stream->dispose());
    }

    bool connect()
    {
        if (!processEventsUntil([&] { return ready; }, 20s))
            return false;
        blockingWait(peer->offer());
        return processEventsUntil(
            [&] { return peer->connection()->connectionState() == PeerConnectionState::Connected; }, 20s);
    }

    // Changes the link mid-call: "rate 500", "loss 0.02", ...
    void shape(const QByteArray &line) const
    {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, control.toUtf8().constData(), sizeof address.sun_path - 1);
        ::sendto(fd, line.constData(), std::size_t(line.size()), 0, reinterpret_cast<sockaddr *>(&address),
                 sizeof address);
        ::close(fd);
    }

    PeerConnection::VideoSendState sending() const
    {
        return peer->connection()->videoSendState().value_or(PeerConnection::VideoSendState{});
    }

    // Frames we decode from the far end keep coming, over several looks.
    bool picturesKeepMoving(int looks = 5)
    {
        for (int i = 0; i < looks; ++i) {
            const auto before = peer->connection()->framesDecoded();
            if (!processEventsUntil([&] { return peer->connection()->framesDecoded() > before + 5; }, 5s))
                return false;
        }
        return true;
    }

    // The far end decodes our frames and hears our tone.
    bool farEndReceives()
    {
        return processEventsUntil([&] {
            report = {};
            peer->requestReport();
            processEventsUntil([&] { return !report.isEmpty(); }, 2s);
            return report.value("framesDecoded").toInteger() > 20
                && report.value("toneLevels").toObject().value("440").toDouble() > 0.03;
        });
    }

    QTemporaryDir dir;
    QString control;
    std::shared_ptr<MediaStream> stream;
    QProcess child;
    std::unique_ptr<tools::LinePeer> peer;
    bool ready = false;
    QJsonObject report;
};

TEST(ShapedLink, SlowLossyDelayedLinkKeepsTheCallGoing)
{
    // 1 Mbit/s, 100 ms each way with 20 ms of jitter (packets overtake each
    // other), 2 % random loss.
    ShapedCall call({"--rate", "1000", "--delay", "100", "--jitter", "20", "--loss", "0.02"});
    ASSERT_TRUE(call.connect());
    // The bitrate settles below the cap, and the receive buffer waits long
    // enough for a retransmission across the round trip; then pictures and
    // sound keep coming both ways.
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().targetKbps < 1000; }, 30s)) << call.sending().targetKbps;
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().receiveLatencyMs >= 250; }, 30s))
        << call.sending().receiveLatencyMs;
    EXPECT_TRUE(call.picturesKeepMoving());
    EXPECT_TRUE(call.farEndReceives());
    EXPECT_TRUE(processEventsUntil([&] { return call.peer->toneLevel(880) > 0.03; }));
}

TEST(ShapedLink, RateFollowsACapThatDropsAndLifts)
{
    ShapedCall call({"--rate", "4000", "--delay", "20"});
    ASSERT_TRUE(call.connect());
    const int ceiling = call.sending().targetKbps;
    EXPECT_GE(ceiling, 1000);
    EXPECT_EQ(call.sending().width, kWidth);

    call.shape("rate 500");
    ASSERT_TRUE(processEventsUntil([&] { return call.sending().targetKbps < 500; }, 30s)) << call.sending().targetKbps;
    // At this rate the full picture would starve: a smaller one is sent.
    EXPECT_LT(call.sending().width, kWidth);
    EXPECT_TRUE(call.farEndReceives());
    EXPECT_TRUE(call.picturesKeepMoving(3));

    call.shape("rate 4000");
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().targetKbps >= ceiling; }, 40s))
        << call.sending().targetKbps;
    EXPECT_TRUE(processEventsUntil([&] { return call.sending().width == kWidth; }, 20s));
    EXPECT_TRUE(call.picturesKeepMoving(3));
}

}  // namespace
}  // namespace velmarine::rtc

// The peers' pictures: one renderer per peer, the view each panel gets, the
// frozen-picture watchdog on a scripted frame counter and a manual clock, and a
// renderer that is ready only after its call was left. Streams come from the
// engine's synthetic devices.
#include <gtest/gtest.h>

#include <QCoroSignal>

#include <cmath>
#include <map>

#include "tests/app/session/qt_printers.h"

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_stats_report.h"
#include "platform/rtc/video_renderer.h"
#include "tests/app/session/panels/slots_test_session.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using testing::blockingWait;
using testing::SlotsTestSession;

// The tests drive RemotePictures through two seams: renderers come from gatedRenderer, which can
// hold a creation back, and frame counts from scriptedCount, which reads a map the test fills.
// showPeer puts a connected peer on a panel, tick moves the manual clock by one watchdog step, and
// viewForSlot gives the outcome: a view, or null where the panel has no picture to show. The seams
// copy the shared pointers to gate and script, so a test can change both after the session is
// built.
const QString kA = QStringLiteral("peer_~aaaaaaa");
const QString kB = QStringLiteral("peer_~bbbbbbb");

// Holds renderer creations back until the test opens it.
class RendererGate : public QObject
{
    Q_OBJECT

public:
    // Read once, when a creation starts. Clearing it later does not release a creation that
    // already waits; only the opened signal does.
    bool closed = false;
    int made = 0;
    // Weak, so the gate does not keep the renderer alive and expired() tells whether all its
    // owners let it go.
    std::weak_ptr<rtc::VideoRenderer> last;

signals:
    void opened();
};

// The gate is taken by value, so a suspended creation keeps it alive until it resumes.
QCoro::Task<std::shared_ptr<rtc::VideoRenderer>> gatedRenderer(std::shared_ptr<RendererGate> gate)
{
    // Counted before the wait, so a creation still held back is included.
    ++gate->made;
    if (gate->closed)
        co_await qCoro(gate.get(), &RendererGate::opened);
    auto renderer = std::make_shared<rtc::VideoRenderer>();
    gate->last = renderer;
    co_return renderer;
}

using FrameScript = std::map<const PeerLink *, std::optional<qint64>>;

// There are two ways to give no count: a link without an entry throws, like a failed statistics
// request, and an entry holding nullopt answers normally but empty.
QCoro::Task<std::optional<qint64>> scriptedCount(std::shared_ptr<FrameScript> script, std::shared_ptr<PeerLink> link)
{
    const auto it = script->find(link.get());
    if (it == script->end())
        throw std::runtime_error("no statistics");
    co_return it->second;
}

class RemotePicturesTest : public ::testing::Test
{
protected:
    // Both streams are opened once and shared by the whole suite, so a single test must not
    // dispose them.
    static void SetUpTestSuite()
    {
        video = rtc::testing::openSyntheticStream(440.0);
        audioOnly = blockingWait(rtc::RtcEngine::shared().mediaDevices().getUserMedia({{"audio", true}}));
    }

    static void TearDownTestSuite()
    {
        blockingWait(video->dispose());
        blockingWait(audioOnly->dispose());
        video.reset();
        audioOnly.reset();
    }

    // gate and script are declared before the session helper, so they exist when seams() copies
    // them here. Declared after it, they would be copied before they were constructed.
    RemotePicturesTest()
        : s(seams())
    {
        s.newCall();
    }

    RemotePictures::Seams seams()
    {
        RemotePictures::Seams seams;
        seams.makeRenderer = [gate = gate] { return gatedRenderer(gate); };
        seams.frameCount = [script = script](std::shared_ptr<PeerLink> link) { return scriptedCount(script, link); };
        return seams;
    }

    // A connected peer with video, shown at the panel, whose picture is attached.
    void showPeer(const QString &peer, int panel)
    {
        // The participant gives the peer its panel, the link makes it connected, and the attach
        // gives it a renderer; a view needs all three. The gate must be open, or the wait for the
        // attach cannot finish.
        s.panels.onParticipant(panel, Participant{peer, QString(), QString()}, peer);
        s.setLink(peer, panel, true);
        blockingWait(s.pictures.attachRemoteStream(peer, video));
    }

    // The peer's link must exist already, since the count is filed under the link's address.
    void setCount(const QString &peer, std::optional<qint64> count) { (*script)[s.links->link(peer).get()] = count; }

    // One watchdog tick; the scripted counter answers at once.
    void tick()
    {
        // The watchdog runs on the manual clock, so a tick takes no real time; the events are then
        // processed so that queued work is done before the test looks.
        s.clock->advance(RemotePictures::kWatchdogInterval);
        QCoreApplication::processEvents();
    }

    void cameraState(const QString &peer, bool on)
    {
        SignalMessage state = SignalMessage::ofType(SignalType::cameraState);
        state.senderId = peer;
        state.cameraOn = on;
        // Handed straight to the call as if it had come from the peer, with no edge involved.
        blockingWait(s.call->handleSignal(state));
    }

    inline static std::shared_ptr<rtc::MediaStream> video;
    inline static std::shared_ptr<rtc::MediaStream> audioOnly;
    std::shared_ptr<RendererGate> gate = std::make_shared<RendererGate>();
    std::shared_ptr<FrameScript> script = std::make_shared<FrameScript>();
    SlotsTestSession s;
};

TEST_F(RemotePicturesTest, APanelShowsTheConnectedPeerDisplayedThere)
{
    // On panel 1 this side is a guest and honours the announced panel 2; a host would show its
    // first peer on panel 1.
    s.panels.takeOwnSlot(1);
    s.panels.onParticipant(2, Participant{"Ana", "", ""}, kA);
    s.setLink(kA, 2, false, true, rtc::PeerConnectionState::Connecting);
    blockingWait(s.pictures.attachRemoteStream(kA, video));
    ASSERT_TRUE(s.pictures.hasRenderer(kA));
    // The renderer has its stream before the connection is up; only the view waits for it.
    EXPECT_EQ(s.pictures.rendererOf(kA)->srcObject(), video);
    EXPECT_EQ(s.pictures.viewForSlot(2), nullptr);  // not connected yet

    s.setLink(kA, 2, true);
    auto *view = s.pictures.viewForSlot(2);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->mirrored());
    EXPECT_EQ(s.pictures.viewForSlot(3), nullptr);
}

TEST_F(RemotePicturesTest, OnlyStreamsWithVideoGetARenderer)
{
    blockingWait(s.pictures.attachRemoteStream(kA, audioOnly));
    blockingWait(s.pictures.attachRemoteStream(kA, nullptr));
    EXPECT_FALSE(s.pictures.hasRenderer(kA));
    EXPECT_EQ(gate->made, 0);
}

TEST_F(RemotePicturesTest, ConcurrentAttachesShareOneRendererAndTheLastStreamWins)
{
    gate->closed = true;
    auto first = s.pictures.attachRemoteStream(kA, audioOnly);  // no video: nothing made
    // This attach starts the creation and stops at the closed gate; the next one finds it pending
    // and shares it.
    auto second = s.pictures.attachRemoteStream(kA, video);
    auto third = s.pictures.attachRemoteStream(kA, video);
    EXPECT_TRUE(s.pictures.isPending(kA));
    emit gate->opened();
    blockingWait(std::move(first));
    blockingWait(std::move(second));
    blockingWait(std::move(third));
    EXPECT_EQ(gate->made, 1);
    ASSERT_TRUE(s.pictures.hasRenderer(kA));
    EXPECT_FALSE(s.pictures.isPending(kA));
    EXPECT_EQ(s.pictures.rendererOf(kA)->srcObject(), video);
}

TEST_F(RemotePicturesTest, ARendererReadyAfterTheLeaveIsDisposedNotShown)
{
    gate->closed = true;
    auto attach = s.pictures.attachRemoteStream(kA, video);
    // The renderer is not ready, so there is nothing to hand over, and the late attach has to
    // dispose of it itself.
    EXPECT_TRUE(s.pictures.takeRenderers().empty());
    s.newCall();  // the next call, where kA may be someone else
    // The same peer id has a connected link in the new call, so a check by id alone would let the
    // old renderer in.
    s.setLink(kA, 1, true);
    emit gate->opened();
    blockingWait(std::move(attach));
    EXPECT_FALSE(s.pictures.hasRenderer(kA));
    EXPECT_FALSE(s.pictures.isPending(kA));
    EXPECT_TRUE(gate->last.expired());  // disposed and let go
}

TEST_F(RemotePicturesTest, AFrozenPictureShowsTheCardUntilItMovesAgain)
{
    s.pictures.startPictureWatchdog();
    showPeer(kA, 1);
    auto *view = s.pictures.viewForSlot(1);
    ASSERT_NE(view, nullptr);

    // Ticks are 1000 ms apart. The first records 10, so the fourth comes 3000 ms after the last
    // change, which is when the picture counts as frozen.
    setCount(kA, 10);
    tick();  // the first tick only records
    const int notified = s.notifications;
    tick();
    tick();
    EXPECT_EQ(s.pictures.viewForSlot(1), view);  // 2000 ms without a frame
    tick();                                      // 3000 ms: frozen
    EXPECT_EQ(s.pictures.viewForSlot(1), nullptr);
    EXPECT_TRUE(s.links->link(kA)->frozen);
    EXPECT_EQ(s.notifications, notified + 1);
    tick();
    EXPECT_EQ(s.notifications, notified + 1);  // still frozen: nothing new to tell

    setCount(kA, 11);
    tick();
    // The same view as before: freezing hid the picture but kept its renderer.
    EXPECT_EQ(s.pictures.viewForSlot(1), view);
    EXPECT_EQ(s.notifications, notified + 2);
}

TEST_F(RemotePicturesTest, TheWatchdogSkipsLinksWithoutCountsAndLinksWithoutVideo)
{
    s.pictures.startPictureWatchdog();
    showPeer(kA, 1);
    showPeer(kB, 2);
    s.setLink(kB, 2, true, false);  // connected, no video yet
    // A count is there to be read, so the -1 below shows that the link was passed over, not that
    // its reading failed.
    setCount(kB, 5);
    // kA's statistics fail, then carry no count: never frozen.
    for (int i = 0; i < 3; ++i)
        tick();
    setCount(kA, std::nullopt);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_FALSE(s.links->link(kA)->frozen);
    // -1 stands for no count recorded yet, and six ticks have left it so.
    EXPECT_EQ(s.links->link(kA)->lastFrameCount, -1);
    EXPECT_EQ(s.links->link(kB)->lastFrameCount, -1);

    // Left: the watchdog stops.
    s.pictures.takeRenderers();
    EXPECT_FALSE(s.pictures.watchdogRunning());
}

TEST_F(RemotePicturesTest, CameraOffShowsTheCardAndCameraOnBringsThePictureBack)
{
    showPeer(kA, 1);
    auto *view = s.pictures.viewForSlot(1);
    ASSERT_NE(view, nullptr);
    const auto renderer = s.pictures.rendererOf(kA);

    cameraState(kA, false);
    EXPECT_EQ(s.pictures.viewForSlot(1), nullptr);
    cameraState(kA, true);
    EXPECT_EQ(s.pictures.viewForSlot(1), view);
    // No stream was attached again, so camera off must hide the picture without giving up the
    // renderer.
    EXPECT_EQ(s.pictures.rendererOf(kA), renderer);
    EXPECT_EQ(renderer->srcObject(), video);
}

TEST_F(RemotePicturesTest, TheLeaveHandsOverEveryRendererToDispose)
{
    showPeer(kA, 1);
    showPeer(kB, 2);
    auto renderers = s.pictures.takeRenderers();
    EXPECT_EQ(renderers.size(), 2u);
    EXPECT_EQ(s.pictures.viewForSlot(1), nullptr);
    // Taking the renderers only detaches them from their panels; disposing is a separate step for
    // whoever took them.
    blockingWait(RemotePictures::disposeRenderers(renderers));
    for (const auto &renderer : renderers)
        EXPECT_EQ(renderer->srcObject(), nullptr);
}

// The last matching report wins, so counts of 3 and then 7 give 7. A report counts as video by
// either kind or mediaType.
TEST(VideoFrameCount, ReadsTheLastVideoInboundReport)
{
    using channels::ChannelMap;
    using Reports = std::vector<rtc::RtcStatsReport>;
    const auto report = [](const char *type, ChannelMap values) {
        return rtc::RtcStatsReport{QStringLiteral("r"), QString::fromLatin1(type), std::move(values)};
    };
    EXPECT_EQ(RemotePictures::videoFrameCount(Reports{}), std::nullopt);
    EXPECT_EQ(RemotePictures::videoFrameCount({report("inbound-rtp", {{"kind", "audio"}, {"framesDecoded", 9}})}),
              std::nullopt);
    EXPECT_EQ(RemotePictures::videoFrameCount({report("outbound-rtp", {{"kind", "video"}, {"framesDecoded", 9}})}),
              std::nullopt);
    // The engine's own report comes last; webrtcbin's carries no counter.
    EXPECT_EQ(RemotePictures::videoFrameCount({report("inbound-rtp", {{"kind", "video"}, {"framesDecoded", 3}}),
                                               report("inbound-rtp", {{"mediaType", "video"}, {"framesDecoded", 7}})}),
              7);
    // framesReceived goes before framesDecoded: the result is 12, not 7.
    EXPECT_EQ(RemotePictures::videoFrameCount(
                  {report("inbound-rtp", {{"kind", "video"}, {"framesReceived", 12}, {"framesDecoded", 7}})}),
              12);
    EXPECT_EQ(RemotePictures::videoFrameCount({report("inbound-rtp", {{"kind", "video"}, {"framesDecoded", 7.0}})}), 7);
    // A double is accepted only as a whole count in range. -1 is negative, 2.5 has a fraction, NaN
    // is no number and 1e300 does not fit a qint64, so each gives no count.
    for (const double bad : {-1.0, 2.5, std::nan(""), 1e300})
        EXPECT_EQ(RemotePictures::videoFrameCount({report("inbound-rtp", {{"kind", "video"}, {"framesDecoded", bad}})}),
                  std::nullopt)
            << bad;
}

}  // namespace
}  // namespace velmarine::session

#include "remote_pictures_test.moc"

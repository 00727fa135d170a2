// Our calls against a standard WebRTC stack: headless Chromium (fake camera,
// a tone file as microphone) running our room page, and room calls over the
// real engine, all through the real edge service inside the private network
// namespace. Media is checked both ways from both ends: frames decoded rising
// and the other side's tone heard.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "app/session/call/peer_id.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "platform/net/network_http_client.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/app/session/call_test_setup.h"
#include "tests/app/session/engine_frames.h"
#include "tests/edge/edge_process.h"
#include "tests/interop/browser_gateway.h"
#include "tests/interop/chromium_process.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::interop {
namespace {

using namespace std::chrono_literals;
using edge::test::EdgeProcess;
using session::RoomCall;
using testing::blockingWait;
using testing::processEventsUntil;

// Browser ids at the two ends of the order, so that a test fixes who offers.
const QString kLowestPeer = QStringLiteral("peer_~0000000");
const QString kHighestPeer = QStringLiteral("peer_~zzzzzzz");
constexpr std::size_t kWindow = 4800;  // 100 ms of play-out
constexpr double kHeard = 0.03;        // the tones have amplitude 0.3

double appTone(int slot)
{
    return 440.0 + 100 * slot;  // as syntheticCallParams makes them
}
double browserTone(int slot)
{
    return 1500.0 + 250 * slot;
}

struct App
{
    std::shared_ptr<RoomCall> call;
    int slot = 0;
    QString id() const { return call->ownPeerId(); }
    session::PeerLinkSet &links() const { return dynamic_cast<session::PeerLinkSet &>(call->peerLinks()); }
    std::uint64_t framesFrom(const QString &peer) const { return testing::framesDecodedFrom(*call, peer); }
    bool connectedTo(const QString &peer) const
    {
        const auto link = links().link(peer);
        return link && link->connected;
    }
};

struct Browser
{
    QString id;
    int slot = 0;
    std::unique_ptr<ChromiumProcess> process;
};

class BrowserInteropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ChromiumProcess::executable().isEmpty())
            GTEST_SKIP() << "Chromium is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(edge->started()) << edge->standardError().toStdString();
        rtc::RtcEngine::shared().addPlayoutAudioRenderer(playout);
    }
    void TearDown() override
    {
        rtc::RtcEngine::shared().removePlayoutAudioRenderer(playout);
        for (auto &browser : browsers)
            browser->process->stop();
        for (auto &app : apps) {
            if (!app->call->isStopped())
                blockingWait(app->call->stop());
        }
    }

    App *app(int slot)
    {
        apps.push_back(std::make_unique<App>());
        App *raw = apps.back().get();
        raw->slot = slot;
        RoomCall::Params params = testing::syntheticCallParams(room, slot);
        RoomCall::Services services;
        services.edge = std::make_shared<session::EdgeClient>(
            net::NetworkHttpClient::create(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port())));
        services.linkFactory = session::PeerLinkSet::factory();
        raw->call = RoomCall::create(std::move(params), std::move(services));
        blockingWait(raw->call->connect());
        return raw;
    }

    Browser *browser(const QString &id, int slot)
    {
        browsers.push_back(std::make_unique<Browser>());
        Browser *raw = browsers.back().get();
        raw->id = id;
        raw->slot = slot;
        raw->process = std::make_unique<ChromiumProcess>(gateway.pageUrl(room, id, slot), browserTone(slot));
        return raw;
    }

    // What the browser's page last said about its link to `peer`.
    QJsonObject seenBy(const Browser &browser, const QString &peer) const
    {
        return gateway.report(browser.id)[QStringLiteral("peers")].toObject()[peer].toObject();
    }
    QString pageErrors(const Browser &browser) const
    {
        QStringList out;
        for (const auto &e : gateway.report(browser.id)[QStringLiteral("errors")].toArray())
            out << e.toString();
        return out.join(QLatin1Char('\n'));
    }

    // The play-out mix carries this tone now.
    bool hears(double hz)
    {
        playout->clear();
        return processEventsUntil([&] { return playout->sampleCount() >= kWindow * 2; }, 5s)
            && playout->toneLevel(hz, kWindow) > kHeard;
    }

    // Pictures and sound both ways between an app and a browser, seen from both ends.
    // heardHere: also check our play-out for the browser's tone (the mix of every
    // connection in this process).
    void expectMediaBothWays(const App &a, const Browser &b, bool heardHere = true)
    {
        auto browserFrames = [&] { return seenBy(b, a.id())[QStringLiteral("framesDecoded")].toDouble(); };
        ASSERT_TRUE(processEventsUntil([&] { return a.framesFrom(b.id) > 0 && browserFrames() > 0; }, 40s))
            << "app decoded " << a.framesFrom(b.id) << ", browser decoded " << browserFrames()
            << "\npage errors: " << pageErrors(b).toStdString()
            << "\nbrowser's view: " << QJsonDocument(seenBy(b, a.id())).toJson().toStdString();
        const auto appBefore = a.framesFrom(b.id);
        const double browserBefore = browserFrames();
        EXPECT_TRUE(processEventsUntil(
            [&] { return a.framesFrom(b.id) > appBefore + 10 && browserFrames() > browserBefore + 10; }, 15s));
        EXPECT_TRUE(a.connectedTo(b.id));
        EXPECT_EQ(seenBy(b, a.id())[QStringLiteral("connection")].toString(), QStringLiteral("connected"));

        // Sound: the browser's analyser on our track hears our tone's level,
        // and our play-out carries the browser's tone.
        EXPECT_TRUE(processEventsUntil(
            [&] { return seenBy(b, a.id())[QStringLiteral("audioLevel")].toDouble() > kHeard; }, 15s))
            << QJsonDocument(seenBy(b, a.id())).toJson().toStdString();
        if (heardHere) {
            EXPECT_TRUE(processEventsUntil([&] { return hears(browserTone(b.slot)); }, 15s));
        }

        // The app's audio and video came to the browser as one stream.
        const QJsonArray streams = seenBy(b, a.id())[QStringLiteral("streams")].toArray();
        ASSERT_EQ(streams.size(), 2) << QJsonDocument(seenBy(b, a.id())).toJson().toStdString();
        EXPECT_EQ(streams[0], streams[1]);
    }

    // Every m-line of an SDP, as its lines.
    static std::vector<QStringList> sections(const QString &sdp)
    {
        std::vector<QStringList> out;
        for (const QString &raw : sdp.split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("m=")))
                out.emplace_back();
            if (!out.empty())
                out.back() << line;
        }
        return out;
    }

    std::unique_ptr<EdgeProcess> edge = std::make_unique<EdgeProcess>(
        EdgeProcess::Options{testing::kRelaxedEdgeArgs, {}});
    BrowserGateway gateway{QStringLiteral(VELMARINE_ROOM_PAGE),
                           QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port()))};
    QString room = testing::newRoomCode();
    std::shared_ptr<rtc::testing::AudioRecorder> playout = std::make_shared<rtc::testing::AudioRecorder>();
    std::vector<std::unique_ptr<App>> apps;
    std::vector<std::unique_ptr<Browser>> browsers;
};

TEST_F(BrowserInteropTest, BrowserOffersAndTheAppAnswersSendrecv)
{
    App *a = app(0);
    Browser *b = browser(kLowestPeer, 1);
    expectMediaBothWays(*a, *b);

    // Our answer took the browser's payload types and sends on both m-lines.
    const QString answer = seenBy(*b, a->id())[QStringLiteral("remoteSdp")].toString();
    const auto media = sections(answer);
    ASSERT_EQ(media.size(), 2u) << answer.toStdString();
    for (const QStringList &m : media) {
        EXPECT_TRUE(m.contains(QStringLiteral("a=sendrecv"))) << m.join('\n').toStdString();
        EXPECT_FALSE(m.filter(QRegularExpression(QStringLiteral("^a=msid:"))).isEmpty());
    }
    EXPECT_TRUE(answer.contains(QRegularExpression(QStringLiteral("a=fmtp:\\d+ .*profile-level-id="))))
        << answer.toStdString();
    EXPECT_EQ(a->links().link(b->id)->offerMs, 0) << "the app only answered";
}

TEST_F(BrowserInteropTest, AppOffersAndTheBrowserAnswers)
{
    App *a = app(0);
    Browser *b = browser(kHighestPeer, 1);
    expectMediaBothWays(*a, *b);

    // Our offer as the browser took it: complete Opus, and every track named.
    const QString offer = seenBy(*b, a->id())[QStringLiteral("remoteSdp")].toString();
    EXPECT_TRUE(offer.contains(QRegularExpression(QStringLiteral("a=rtpmap:\\d+ opus/48000/2"))))
        << offer.toStdString();
    for (const QStringList &m : sections(offer)) {
        EXPECT_FALSE(m.filter(QRegularExpression(QStringLiteral("^a=ssrc:\\d+ msid:"))).isEmpty())
            << m.join('\n').toStdString();
        EXPECT_FALSE(m.filter(QRegularExpression(QStringLiteral("^a=msid:"))).isEmpty());
    }
    EXPECT_NE(a->links().link(b->id)->offerMs, 0);
}

TEST_F(BrowserInteropTest, TwoAppsAndABrowserMakeAFullMesh)
{
    App *a = app(0);
    App *c = app(2);
    // In the middle of the order: with the apps' random ids the browser mostly
    // offers to one app and answers the other.
    Browser *b = browser(QStringLiteral("peer_~m000000"), 1);
    // With two apps in this process the play-out mix is not read for the
    // browser's tone: it holds two copies of it, one per app's link, whose
    // delays differ by whole 10 ms chunks, and 1750 Hz makes 17.5 cycles in
    // 10 ms, so an odd number of chunks puts them in antiphase and the sum is
    // silent (measured: about 0 or twice one copy's level, run by run). One
    // app per process, as in use, has one copy. Each app's own link is checked.
    expectMediaBothWays(*a, *b, false);
    expectMediaBothWays(*c, *b, false);
    ASSERT_TRUE(processEventsUntil([&] { return a->framesFrom(c->id()) > 0 && c->framesFrom(a->id()) > 0; }, 30s));
    EXPECT_TRUE(processEventsUntil([&] { return hears(appTone(0)) && hears(appTone(2)); }, 15s));
}

TEST_F(BrowserInteropTest, ANewcomerMeetsABrowserThatStoppedAnnouncing)
{
    // The browser sorts above every app id, so each app must offer to it; once
    // it has a picture it stops announcing, as standard peers do.
    App *a = app(0);
    Browser *b = browser(kHighestPeer, 1);
    expectMediaBothWays(*a, *b);
    // Long enough that the browser's last join is older than a newcomer reads
    // through its polls (8 s before its start).
    processEventsUntil([] { return false; }, 10s);
    App *c = app(2);
    // Pictures both ways and our voice at the browser; the process-wide
    // play-out mix is not read here: with two apps in the process it holds
    // the browser's tone twice and may cancel it (see the mesh test).
    expectMediaBothWays(*c, *b, false);
    EXPECT_NE(c->links().link(b->id)->offerMs, 0) << "the newcomer offered, from the browser's old join";
}

}  // namespace
}  // namespace velmarine::interop

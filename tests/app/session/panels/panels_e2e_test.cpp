// Three studio sessions in one room, end to end: the real engine with synthetic
// devices, the real peer links and the real edge service, inside the private
// network namespace. A host and two guests who join by code; every machine
// shows every other participant in the panel that participant sits in, under
// the name and title it announced; a guest whose camera hangs is replaced by
// its card on the others' stages, and comes back when its camera does.
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include <cstdio>
#include <vector>

#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/session/call/edge_client.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "app/session/studio_session.h"
#include "platform/net/network_http_client.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/track_source.h"
#include "tests/app/session/relaxed_edge_args.h"
#include "tests/edge/edge_process.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/new_room_code.h"

namespace velmarine::session {
namespace {

using namespace std::chrono_literals;
using edge::test::EdgeProcess;
using testing::blockingWait;
using testing::processEventsUntil;

// One machine: its own preferences, model and session.
struct Machine
{
    QString name;
    QString title;
    QTemporaryDir dir;
    std::unique_ptr<core::StudioModel> model;
    std::unique_ptr<StudioSession> session;

    QString peerId() const { return session->call() ? session->call()->ownPeerId() : QString(); }
    int slot() const { return session->ownSlot(); }
};

class PanelsEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edge->started()) << edge->standardError().toStdString();
        rtc::testing::useSyntheticDevices();
    }

    void TearDown() override
    {
        for (const auto &machine : machines) {
            blockingWait(machine->session->stopLocalMedia());
            machine->session.reset();
        }
    }

    Machine &machine(const char *name, const char *title)
    {
        machines.push_back(std::make_unique<Machine>());
        Machine &m = *machines.back();
        m.name = QString::fromUtf8(name);
        m.title = QString::fromUtf8(title);
        m.model = std::make_unique<core::StudioModel>(m.dir.filePath(QStringLiteral("preferences.json")));
        m.model->settings().updateProfile(m.name, m.title);
        StudioSessionServices services;
        services.edge = std::make_shared<EdgeClient>(net::NetworkHttpClient::create(),
                                                     QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port())));
        services.linkFactory = PeerLinkSet::factory();
        services.preferenceFilePath = m.dir.filePath(QStringLiteral("preferences.json"));
        m.session = std::make_unique<StudioSession>(*m.model, std::move(services));
        return m;
    }

    // What `viewer` shows in `other`'s panel is `other`, by peer id, name and
    // title, with a live picture.
    static bool shows(const Machine &viewer, const Machine &other)
    {
        const int panel = other.slot();
        if (viewer.session->panels().peerAtSlot(panel) != other.peerId())
            return false;
        const auto &cards = viewer.model->stage().speakers();
        if (panel >= cards.size() || cards[panel].name() != other.name || cards[panel].title() != other.title)
            return false;
        const core::VideoViewSource *view = viewer.session->panelPictures()->videoViewForSlot(panel);
        return view && !view->currentFrame().isNull();
    }

    bool everyoneShowsEveryone() const
    {
        for (const auto &viewer : machines) {
            for (const auto &other : machines) {
                if (viewer != other && !shows(*viewer, *other))
                    return false;
            }
        }
        return true;
    }

    static void stallCamera(const Machine &m, bool stalled)
    {
        for (const auto &track : m.session->localStream()->getVideoTracks())
            track->source()->setStalled(stalled);
    }

    std::unique_ptr<EdgeProcess> edge = std::make_unique<EdgeProcess>(
        EdgeProcess::Options{testing::kRelaxedEdgeArgs, {}});
    QString room = testing::newRoomCode();
    std::vector<std::unique_ptr<Machine>> machines;
};

TEST_F(PanelsEndToEndTest, EveryoneSitsInAConsistentPanelAndAHungCameraShowsItsCard)
{
    Machine &host = machine("Hana Host", "Presenter");
    Machine &first = machine("Gil Guest", "Engineer");
    Machine &second = machine("Ines Guest", "Designer");

    host.model->setRoomCode(room);
    blockingWait(host.session->toggleCamera());
    ASSERT_TRUE(host.session->inCall());
    blockingWait(first.session->joinRoom(room.toLower()));
    // The second guest comes once the first is in, so it finds panel 1 taken.
    ASSERT_TRUE(processEventsUntil([&] { return shows(host, first) && shows(first, host); }, 60s));
    blockingWait(second.session->joinRoom(room));

    ASSERT_TRUE(processEventsUntil([&] { return everyoneShowsEveryone(); }, 90s))
        << "panels: host " << host.slot() << ", first " << first.slot() << ", second " << second.slot();
    EXPECT_EQ(host.slot(), 0);
    EXPECT_EQ(first.slot(), 1);
    EXPECT_EQ(second.slot(), 2);
    for (const auto &m : machines)
        EXPECT_EQ(m->model->liveCount(), 3) << m->name.toStdString();

    // The second guest's camera hangs: the others show its card instead of a
    // standing picture, then its picture again once frames flow.
    QElapsedTimer stalled;
    stallCamera(second, true);
    stalled.start();
    const auto cardShown = [&] {
        return !host.session->panelPictures()->videoViewForSlot(2)
            && !first.session->panelPictures()->videoViewForSlot(2);
    };
    ASSERT_TRUE(processEventsUntil(cardShown, 15s));
    const qint64 cardAfterMs = stalled.elapsed();
    EXPECT_TRUE(host.session->panelPictures()->slotHasPeer(2)) << "still in the call, only its picture went";
    EXPECT_TRUE(shows(host, first));

    QElapsedTimer resumed;
    stallCamera(second, false);
    resumed.start();
    ASSERT_TRUE(processEventsUntil([&] { return everyoneShowsEveryone(); }, 15s));
    std::printf("hung camera: card after %lld ms, picture back after %lld ms\n", static_cast<long long>(cardAfterMs),
                static_cast<long long>(resumed.elapsed()));
}

}  // namespace
}  // namespace velmarine::session

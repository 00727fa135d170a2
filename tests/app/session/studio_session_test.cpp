// The studio session with the real engine (synthetic camera and microphone) and
// the real velmarine-edge on loopback: the camera starts and ends the call,
// the picture turns off inside a call, device errors, the saved camera, the
// microphone and the recorder's mute, the background chain, overlapping opens
// and stops, and the own panel and offline banner on the studio page.
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include <vector>

#include "app/core/studio_model.h"
#include "app/session/call/edge_client.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "app/session/media/renderer_view.h"
#include "app/session/studio_session.h"
#include "app/studio/offline_banner.h"
#include "app/studio/stage/stage_panel.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_page.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"
#include "platform/net/network_http_client.h"
#include "platform/prefs/preference_store.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/sound_output_status.h"
#include "platform/rtc/video_renderer.h"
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

const QString kSyntheticCamera = QString::fromLatin1(rtc::MediaDevices::kSyntheticCameraId);

// What the session asked of the screen wake lock, in order.
class RecordingWakeLock final : public desktop::ScreenWakeLock
{
public:
    void setHeld(bool held) override { requests.push_back(held); }
    // The latest request decides: {true, false} gives false, and so does an empty list.
    bool held() const { return !requests.empty() && requests.back(); }

    std::vector<bool> requests;
};

// Stands in for the recording control: whether a recording runs, and what the
// session handed over.
class FakeRecording final : public SessionRecording
{
public:
    explicit FakeRecording(const StudioSession &session)
        : m_session(session)
    {
    }

    bool recording() const override { return running; }
    bool busy() const override { return running; }
    std::optional<QString> lastRecordingText() const override { return std::nullopt; }
    void setStageFrames(core::StageFrameSource *) override { }
    QCoro::Task<> toggleRecording() override { co_return; }
    QCoro::Task<> stopBeforeQuit() override { co_return; }
    QCoro::Task<> shareLastRecording() override { co_return; }
    QCoro::Task<> stopBeforeEndCall() override
    {
        // Samples the call at the moment the session asks for the stop. A true entry means the
        // call was still up then, which is how a test proves that the recording finishes before
        // the call ends.
        stoppedInCall.push_back(m_session.inCall());
        running = false;
        co_return;
    }

    bool running = false;
    std::vector<bool> stoppedInCall;

private:
    const StudioSession &m_session;
};

// An empty list gives false whichever value is asked for, so a stream that lost its tracks cannot
// pass as "all off" or "all on".
bool allEnabled(const std::vector<std::shared_ptr<rtc::MediaStreamTrack>> &tracks, bool enabled)
{
    for (const auto &track : tracks) {
        if (track->enabled() != enabled)
            return false;
    }
    return !tracks.empty();
}

// Runs one session against an edge process of its own, with synthetic devices and a recorder
// channel that only takes notes. Track counts are measured against a baseline because the engine
// is shared by the tests in this process. TearDown() stops the media and then insists that the
// count returns to that baseline, so a test that leaks a track fails even when its own checks
// pass.
class StudioSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edge->started()) << edge->standardError().toStdString();
        rtc::testing::useSyntheticDevices();
        // Read before the session exists, so that tracks opened from here on are the ones
        // liveTracks() counts.
        tracksBefore = rtc::RtcEngine::shared().localTrackCount();
        channels::BinaryMessenger::link(&hostEnd, &appEnd);
        // Each call is noted and answered with success, whatever its method, so a test can look
        // for "mute" calls that should not be there.
        recorderHost.setMethodCallHandler(
            [this](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
                recorderCalls.push_back(call);
                result->success();
            });
        model.setRoomCode(room);
        session = makeSession();
    }

    void TearDown() override
    {
        // A failed assertion in SetUp() skips the test body but not TearDown(), so the session may
        // never have been made.
        if (session) {
            // The stop is awaited while the session still exists, since the task runs on it. Only
            // then is the session destroyed.
            blockingWait(session->stopLocalMedia());
            session.reset();
        }
        EXPECT_TRUE(processEventsUntil([&] { return liveTracks() == 0; })) << "tracks left open: " << liveTracks();
    }

    // Needs a started edge, as the address is built from its port. The messenger and the sound
    // output are passed as plain pointers to fixture members, which are declared ahead of the
    // session and therefore outlive it. The wake lock is shared, so the tests can read what the
    // session asked of it.
    std::unique_ptr<StudioSession> makeSession()
    {
        StudioSessionServices services;
        services.edge = std::make_shared<EdgeClient>(net::NetworkHttpClient::create(), edgeUrl());
        services.linkFactory = PeerLinkSet::factory();
        services.wakeLock = wakeLock;
        services.messenger = &appEnd;
        services.preferenceFilePath = preferencePath();
        services.soundOutput = &soundOutput;
        return std::make_unique<StudioSession>(model, std::move(services));
    }

    QUrl edgeUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(edge->port())); }
    QString preferencePath() const { return dir.filePath(QStringLiteral("preferences.json")); }
    // An unsigned difference: it makes sense only while the engine holds at least the baseline.
    // With 3 tracks before and 5 now the result is 2.
    std::size_t liveTracks() const { return rtc::RtcEngine::shared().localTrackCount() - tracksBefore; }

    // The room's messages from one sender, as the edge keeps them.
    std::vector<QJsonObject> messagesFrom(const QString &sender, const QString &type) const
    {
        // A separate client asks the edge itself on each call, so the answer shows what reached
        // the room and not what the session believes it sent. The snapshot's order is kept, which
        // the tests rely on when they take front() or back().
        const EdgeClient client(net::NetworkHttpClient::create(), edgeUrl());
        std::vector<QJsonObject> found;
        for (const QJsonValue &item : blockingWait(client.snapshot(room)).items) {
            const QJsonObject message = item.toObject();
            if (message.value("senderId").toString() == sender && message.value("type").toString() == type)
                found.push_back(message);
        }
        return found;
    }

    bool eventually(const std::function<bool()> &condition) { return processEventsUntil(condition, 10s); }

    // No call, no stream, no picture, the screen free to sleep and the devices closed.
    void expectCameraOff()
    {
        EXPECT_FALSE(session->inCall());
        EXPECT_FALSE(session->localStream());
        EXPECT_FALSE(model.cameraOn());
        EXPECT_EQ(session->panelPictures()->videoViewForSlot(0), nullptr);
        EXPECT_FALSE(wakeLock->held());
        // The track count is polled while the other states are read at once, because tracks may
        // close a little after the stop has been awaited.
        EXPECT_TRUE(eventually([&] { return liveTracks() == 0; })) << liveTracks() << " tracks open";
    }

    // Held by pointer so that the offline banner test can end this process and put a second one in
    // its place.
    std::unique_ptr<EdgeProcess> edge = std::make_unique<EdgeProcess>(
        EdgeProcess::Options{testing::kRelaxedEdgeArgs, {}});
    QString room = testing::newRoomCode(8);  // longer than a code typed to join may be
    // Declaration order matters from here on: the model's initializer reads dir, recorderHost
    // takes the address of hostEnd, and the session comes last so that it is destroyed before the
    // things it points to.
    QTemporaryDir dir;
    core::StudioModel model{dir.filePath(QStringLiteral("preferences.json"))};
    channels::BinaryMessenger hostEnd;
    channels::BinaryMessenger appEnd;
    channels::MethodChannel recorderHost{&hostEnd, QStringLiteral("velmarine/mp4")};
    std::vector<channels::MethodCall> recorderCalls;
    std::shared_ptr<RecordingWakeLock> wakeLock = std::make_shared<RecordingWakeLock>();
    std::size_t tracksBefore = 0;
    rtc::SoundOutputStatus soundOutput;
    std::unique_ptr<StudioSession> session;
};

// Follows a single call through picture off, picture on, a renamed card and the end. The call
// pointer taken at the start is compared after each press, which shows that the button did not
// quietly leave and join again.
TEST_F(StudioSessionTest, CameraButtonStartsACallInTheRoomAndShowsTheMirroredPicture)
{
    blockingWait(session->toggleCamera());
    ASSERT_TRUE(session->localStream());
    ASSERT_TRUE(session->inCall());
    const auto call = session->call();
    EXPECT_EQ(call->roomCode(), room);
    EXPECT_EQ(call->ownSlot(), 0);
    EXPECT_TRUE(call->cameraOn());
    EXPECT_TRUE(model.cameraOn());
    EXPECT_FALSE(session->statusText());
    EXPECT_EQ(liveTracks(), 2u) << "one camera and one microphone";
    EXPECT_TRUE(wakeLock->held());

    // The own card carries the own name, and the room hears it.
    EXPECT_EQ(model.stage().speakers().at(0).name(), model.settings().myName());
    // The join reaches the edge over HTTP, so the room is polled until it appears there.
    ASSERT_TRUE(eventually([&] { return !messagesFrom(call->ownPeerId(), "PEER_JOIN").empty(); }));
    const QJsonObject join = messagesFrom(call->ownPeerId(), "PEER_JOIN").front();
    // The default of -1 keeps a missing slotIndex from being read as slot 0, which is the expected
    // value.
    EXPECT_EQ(join.value("slotIndex").toInt(-1), 0);
    EXPECT_EQ(join.value("participant").toObject().value("name").toString(), model.settings().myName());

    // The own panel shows the local camera, mirrored, and its frames arrive.
    EXPECT_TRUE(session->panelPictures()->slotHasVideo(0));
    EXPECT_FALSE(session->panelPictures()->slotHasVideo(1));
    core::VideoViewSource *view = session->panelPictures()->videoViewForSlot(0);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->mirrored());
    EXPECT_EQ(session->panelPictures()->videoViewForSlot(1), nullptr);
    // A view exists as soon as the camera is on, but its first frame comes later from the engine,
    // hence the wait before the brightness is measured.
    ASSERT_TRUE(eventually([&] { return !view->currentFrame().isNull(); }));
    EXPECT_GT(rtc::testing::meanLuma(view->currentFrame()), 10.0) << "the test picture, not black";

    // Inside a call the button only turns the picture off and tells the room.
    blockingWait(session->toggleCamera());
    EXPECT_EQ(session->call(), call);
    ASSERT_TRUE(session->localStream());
    // Turning the picture off disables the video track and leaves the stream and its audio alone,
    // so the others can still hear this side.
    EXPECT_TRUE(allEnabled(session->localStream()->getVideoTracks(), false));
    EXPECT_TRUE(allEnabled(session->localStream()->getAudioTracks(), true));
    EXPECT_FALSE(model.cameraOn());
    EXPECT_EQ(session->panelPictures()->videoViewForSlot(0), nullptr);
    EXPECT_TRUE(wakeLock->held()) << "the call goes on";
    ASSERT_TRUE(eventually([&] { return !messagesFrom(call->ownPeerId(), "CAMERA_STATE").empty(); }));
    // The fallback is the opposite of the expected value, here and in the check after switching on
    // again, so a message without the field fails instead of passing by accident.
    EXPECT_FALSE(messagesFrom(call->ownPeerId(), "CAMERA_STATE").front().value("cameraOn").toBool(true));

    // And on again, in the same call.
    blockingWait(session->toggleCamera());
    EXPECT_EQ(session->call(), call);
    EXPECT_TRUE(allEnabled(session->localStream()->getVideoTracks(), true));
    EXPECT_TRUE(model.cameraOn());
    // Two messages are expected by now, the earlier "off" and the new "on"; back() is the newer
    // one.
    ASSERT_TRUE(eventually([&] { return messagesFrom(call->ownPeerId(), "CAMERA_STATE").size() == 2; }));
    EXPECT_TRUE(messagesFrom(call->ownPeerId(), "CAMERA_STATE").back().value("cameraOn").toBool(false));

    // A renamed own card is announced again.
    model.stage().setSpeaker(0, model.stage().speakers().at(0).copyWith({.name = QStringLiteral("Renamed")}));
    model.stage().reportOwnCardEdited();
    // A rename is sent as a further PEER_JOIN from the same peer, so the last join is looked at
    // and not the first, which still has the old name.
    EXPECT_TRUE(eventually([&] {
        const auto joins = messagesFrom(call->ownPeerId(), "PEER_JOIN");
        return !joins.empty() && joins.back().value("participant").toObject().value("name").toString() == "Renamed";
    }));

    // Ending the call ends everything.
    blockingWait(session->endCall());
    EXPECT_TRUE(call->isStopped());
    expectCameraOff();
}

// leaveCall() ends the call but keeps the stream, which is the only way to reach the button's
// other branch: with a stream and no call, a press closes the camera instead of hiding the
// picture.
TEST_F(StudioSessionTest, CameraButtonWithoutACallStopsTheStreamAndTheView)
{
    blockingWait(session->openCamera());
    ASSERT_TRUE(session->inCall());
    // Taken while the camera is on, because slot 0 has no view to ask once it is off. The cast
    // relies on the session's view for the own slot being a RendererView.
    const auto renderer = static_cast<RendererView *>(session->panelPictures()->videoViewForSlot(0))->renderer();
    ASSERT_TRUE(renderer->srcObject());
    blockingWait(session->leaveCall());
    ASSERT_FALSE(session->inCall());

    blockingWait(session->toggleCamera());
    EXPECT_FALSE(renderer->srcObject());
    expectCameraOff();
}

TEST_F(StudioSessionTest, NoDeviceShowsTheErrorAndStartsNoCall)
{
    // With both kinds of device disabled the engine has nothing to open. The settings belong to
    // the shared engine, so they are copied, changed and written back, and useSyntheticDevices()
    // below turns the synthetic ones on again.
    rtc::EngineSettings settings = rtc::RtcEngine::shared().settings();
    settings.syntheticDevices = false;
    settings.hardwareDevices = false;
    rtc::RtcEngine::shared().setSettings(settings);
    // The spy ends with the test body; a lambda catching a local would outlive it.
    QSignalSpy notifications(session.get(), &core::CallActions::changed);

    blockingWait(session->toggleCamera());
    ASSERT_TRUE(session->statusText());
    EXPECT_TRUE(session->statusText()->startsWith(QStringLiteral("Camera/microphone unavailable: ")))
        << session->statusText()->toStdString();
    // Longer than the bare prefix means that a reason follows it.
    EXPECT_GT(session->statusText()->size(), QStringLiteral("Camera/microphone unavailable: ").size());
    EXPECT_GT(notifications.count(), 0);
    EXPECT_FALSE(session->inCall());
    EXPECT_FALSE(session->localStream());
    EXPECT_FALSE(model.cameraOn());
    EXPECT_TRUE(session->cameras().isEmpty());
    // Passes both when the lock was never asked for and when it was asked for and let go again.
    EXPECT_TRUE(wakeLock->requests.empty() || !wakeLock->held());

    // With a device again the next press works and clears the error.
    rtc::testing::useSyntheticDevices();
    blockingWait(session->toggleCamera());
    EXPECT_FALSE(session->statusText());
    EXPECT_TRUE(session->inCall());
}

TEST_F(StudioSessionTest, TheSavedCameraCountsOnlyWhileItIsThere)
{
    // Opened on the same file as the session's preferences, so a test can plant a saved camera and
    // read back what the session left there.
    const auto store = prefs::PreferenceStore::open(preferencePath());
    struct Case
    {
        const char *name;
        QString saved;
        std::optional<QString> chosen;
    };
    // The order counts: the "gone" case runs last and leaves its id in the preferences, and the
    // checks after the loop start from that state.
    const std::vector<Case> cases = {
        {"present", kSyntheticCamera, kSyntheticCamera},
        {"gone", QStringLiteral("usb-camera-unplugged"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        blockingWait(store->setString(QStringLiteral("pref_camera_id"), c.saved));
        // The list is loaded after the id was written, so that the saved choice is matched against
        // the devices present now. An id with no device gives no chosen camera but is not erased.
        blockingWait(session->media().loadCameras());
        ASSERT_FALSE(session->cameras().isEmpty());
        EXPECT_EQ(session->cameras().front().deviceId, kSyntheticCamera);
        EXPECT_EQ(session->chosenCameraId(), c.chosen);
        EXPECT_EQ(store->getString(QStringLiteral("pref_camera_id")).value, c.saved) << "the preference stays";
    }

    // The camera still opens without the gone one, and the preference outlives that too.
    blockingWait(session->openCamera());
    EXPECT_TRUE(session->localStream());
    EXPECT_EQ(store->getString(QStringLiteral("pref_camera_id")).value, QStringLiteral("usb-camera-unplugged"));

    // Choosing a camera reopens with it and saves it.
    const auto before = session->localStream();
    blockingWait(session->chooseCamera(kSyntheticCamera));
    EXPECT_EQ(session->chosenCameraId(), kSyntheticCamera);
    ASSERT_TRUE(session->localStream());
    // A different stream object proves that the camera was really reopened, not merely noted as
    // chosen.
    EXPECT_NE(session->localStream(), before);
    EXPECT_TRUE(session->inCall());
    // The replaced stream's tracks may still be closing, so the count is given time to settle at
    // one camera and one microphone.
    EXPECT_TRUE(eventually([&] { return liveTracks() == 2; }));
    EXPECT_TRUE(eventually([&] {
        return prefs::PreferenceStore::open(preferencePath())->getString(QStringLiteral("pref_camera_id")).value
            == kSyntheticCamera;
    }));
}

// The recorder hears the microphone switch from the recording control alone
// (recording_control_test.cpp); the session only turns the tracks.
TEST_F(StudioSessionTest, MicrophoneFollowsTheModelAndOnlyTheRecordingControlTellsTheRecorder)
{
    auto recording = std::make_unique<FakeRecording>(*session);
    // The session takes ownership in setRecording(), so a plain pointer is kept for steering the
    // fake. It is valid as long as the session keeps this recording.
    FakeRecording *fake = recording.get();
    session->setRecording(std::move(recording));
    blockingWait(session->openCamera());
    ASSERT_TRUE(allEnabled(session->localStream()->getAudioTracks(), true));

    const auto muteCalls = [&] {
        // Delivers messages still queued on the linked pair before the notes are read; otherwise a
        // mute call under way would be missed.
        QCoreApplication::processEvents();
        std::vector<bool> muted;
        for (const auto &call : recorderCalls) {
            if (call.method == QLatin1String("mute"))
                muted.push_back(call.arguments[QStringLiteral("muted")] == channels::ChannelValue(true));
        }
        return muted;
    };

    // Not recording: the tracks follow, the recorder hears nothing.
    model.toggleMicrophone();
    EXPECT_TRUE(allEnabled(session->localStream()->getAudioTracks(), false));
    model.toggleMicrophone();
    EXPECT_TRUE(allEnabled(session->localStream()->getAudioTracks(), true));
    EXPECT_TRUE(muteCalls().empty());

    fake->running = true;
    model.toggleMicrophone();
    EXPECT_TRUE(allEnabled(session->localStream()->getAudioTracks(), false));
    // Unrelated model changes are mixed in between the two microphone presses while a recording
    // runs, since each of them notifies the session and none may turn into a mute call.
    model.stage().setAspectRatio(core::StudioAspectRatio::vertical9x16);
    model.setLiveCount(3);
    model.stage().notify();
    model.toggleMicrophone();
    model.stage().notify();
    EXPECT_TRUE(allEnabled(session->localStream()->getAudioTracks(), true));
    // The condition is never true, so this simply runs the event loop for 100 ms and gives a late
    // message the chance to show up.
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_TRUE(muteCalls().empty()) << "the session sends nothing on the recorder channel";
}

TEST_F(StudioSessionTest, TheRecordingKeepsTheScreenAwakeSetsTheStatusAndFinishesBeforeTheCallEnds)
{
    auto recording = std::make_unique<FakeRecording>(*session);
    FakeRecording *fake = recording.get();
    session->setRecording(std::move(recording));
    int notifications = 0;
    QObject listening;  // goes before the count does
    // The session lives on into TearDown(), where stopping it may signal again. The context object
    // cuts the connection when the test body ends, so the lambda cannot write to a counter that is
    // gone.
    QObject::connect(session.get(), &core::CallActions::changed, &listening, [&] { ++notifications; });

    // A recording alone keeps the screen awake, as soon as the recording says it changed.
    fake->running = true;
    // The flag is set before the signal because the session asks recording() when it hears of the
    // change; the signal itself carries no state.
    emit fake->changed();
    EXPECT_TRUE(wakeLock->held());
    EXPECT_EQ(notifications, 1) << "the page hears of it through the session too";
    fake->running = false;
    emit fake->changed();
    EXPECT_FALSE(wakeLock->held());

    // What the recording reports waits in the session's status text.
    emit fake->statusChanged(QStringLiteral("Could not start recording: busy"));
    EXPECT_EQ(session->statusText(), QStringLiteral("Could not start recording: busy"));

    blockingWait(session->openCamera());
    EXPECT_TRUE(wakeLock->held());
    blockingWait(session->endCall());
    EXPECT_TRUE(fake->stoppedInCall.empty()) << "nothing to finish without a recording";

    blockingWait(session->openCamera());
    fake->running = true;
    blockingWait(session->endCall());
    // Exactly one entry, and it is true: the recording was asked to stop once, while the call was
    // still up.
    EXPECT_EQ(fake->stoppedInCall, std::vector<bool>{true}) << "finished first, then the call ended";
    EXPECT_FALSE(session->inCall());
    EXPECT_FALSE(session->localStream());
}

TEST_F(StudioSessionTest, EveryModelChangeWithTheStreamQueuesOneBackgroundApplication)
{
    model.stage().notify();
    model.stage().notify();
    // Waiting for a directly queued application also drains whatever was queued before it, so the
    // count read next is settled. The two notifications above came without a stream and add
    // nothing, which leaves 1.
    blockingWait(session->media().queueBackgroundApply());
    const auto idle = session->media().backgroundApplications();
    EXPECT_EQ(idle, 1u) << "only the one asked for directly: no stream, no application";

    blockingWait(session->openCamera());
    const auto opened = session->media().backgroundApplications();
    EXPECT_GT(opened, idle) << "one after the camera opened, and one per notification since";

    constexpr int kChanges = 5;
    for (int i = 0; i < kChanges; ++i)
        model.stage().notify();
    blockingWait(session->media().queueBackgroundApply());
    // Five notifications and the direct request: if opened were 3, the count would be 9 here.
    EXPECT_EQ(session->media().backgroundApplications(), opened + kChanges + 1);

    // The chain keeps its order: a stop waits for what is queued before it.
    for (int i = 0; i < kChanges; ++i)
        model.stage().notify();
    blockingWait(session->stopLocalMedia());
    // Five more than at the last check, opened + 11 in all. The stop adds none of its own, and a
    // stop that overtook the queue would leave the count short.
    EXPECT_EQ(session->media().backgroundApplications(), opened + 2 * kChanges + 1);
}

// Presses that overlap an open still waiting for the engine.
TEST_F(StudioSessionTest, OverlappingOpensAndStopsLeaveOneStreamOrNone)
{
    // Each press starts at once; none waits for the one before.
    using Press = std::function<QCoro::Task<>(StudioSession &)>;
    const Press cameraButton = [](StudioSession &s) { return s.toggleCamera(); };
    const Press open = [](StudioSession &s) { return s.openCamera(); };
    const Press stop = [](StudioSession &s) { return s.stopLocalMedia(); };
    const Press end = [](StudioSession &s) { return s.endCall(); };
    // Joins the room the model already has, so this overlaps with an open that is heading for the
    // same room.
    const Press join = [](StudioSession &s) { return s.joinRoom(s.model().roomCode()); };
    const Press choose = [](StudioSession &s) { return s.chooseCamera(kSyntheticCamera); };
    struct Case
    {
        const char *name;
        std::vector<Press> presses;
        bool cameraOn;
    };
    // The last press decides the outcome: a stop or an end after an open leaves nothing, and an
    // open after a stop leaves one stream. Two opening presses must share a result and not leave
    // two streams.
    const std::vector<Case> cases = {
        {"start twice", {cameraButton, cameraButton}, true},
        {"start, join", {open, join}, true},
        {"start, stop", {open, stop}, false},
        {"start, end call", {cameraButton, end}, false},
        {"start, stop, start", {open, stop, open}, true},
        {"start, choose camera", {open, choose}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // QCoro tasks begin running when they are called, so collecting them all before the first
        // wait is what makes them overlap. Waiting inside the first loop would run the presses one
        // after another and test nothing new.
        std::vector<QCoro::Task<>> running;
        for (const auto &press : c.presses)
            running.push_back(press(*session));
        for (auto &task : running)
            blockingWait(std::move(task));
        EXPECT_EQ(bool(session->localStream()), c.cameraOn);
        EXPECT_EQ(session->inCall(), c.cameraOn);
        EXPECT_EQ(model.cameraOn(), c.cameraOn);
        EXPECT_EQ(wakeLock->held(), c.cameraOn);
        // One camera and one microphone, or nothing. An open whose stream was dropped but not
        // closed would show up as 4 instead of 2.
        const std::size_t expected = c.cameraOn ? 2 : 0;
        EXPECT_TRUE(eventually([&] { return liveTracks() == expected; })) << liveTracks() << " tracks open";
        // Nothing late turns up afterwards.
        processEventsUntil([] { return false; }, 300ms);
        // Checked a second time because the poll above returns at the first match, which an open
        // finishing late could still spoil.
        EXPECT_EQ(liveTracks(), expected);
        if (c.cameraOn) {
            const auto renderer =
                static_cast<RendererView *>(session->panelPictures()->videoViewForSlot(0))->renderer();
            // The picture must come from the stream that survived, not from one that an
            // overlapping press replaced.
            EXPECT_EQ(renderer->srcObject(), session->localStream());
        }
        // Ends the call along with the stream, as the "start, stop" case expects, so the next case
        // begins with neither.
        blockingWait(session->stopLocalMedia());
        EXPECT_TRUE(eventually([&] { return liveTracks() == 0; }));
    }
}

TEST_F(StudioSessionTest, TheStudioPageShowsTheOwnCameraAndTheOfflineBanner)
{
    studio::StudioPage page(model, session.get());
    page.resize(1200, 800);
    page.show();
    blockingWait(session->toggleCamera());
    QCoreApplication::processEvents();

    // Searches the page anew on each use and keeps no pointer, so it stays right if panels or
    // their views are replaced. The return type is spelled out because the two returns, a view
    // pointer and nullptr, would not deduce to one type.
    const auto ownView = [&]() -> core::VideoViewSource * {
        for (auto *panel : page.findChildren<studio::StagePanel *>()) {
            if (panel->slot() == 0)
                return panel->videoView();
        }
        return nullptr;
    };
    ASSERT_NE(ownView(), nullptr);
    EXPECT_EQ(ownView(), session->panelPictures()->videoViewForSlot(0));
    EXPECT_TRUE(ownView()->mirrored());
    EXPECT_TRUE(eventually([&] { return ownView() && !ownView()->currentFrame().isNull(); }));

    auto *banner = page.body()->offlineBanner();
    EXPECT_FALSE(banner->isVisible());
    // Saved before the process ends: the session's client keeps the address it was made with, so
    // the edge has to come back on the same port for the session to find it.
    const auto port = edge->port();
    edge->terminate();
    // Twenty seconds, twice what eventually() allows, as the session has to find out for itself
    // that the edge is gone, and later that it is back.
    ASSERT_TRUE(processEventsUntil([&] { return session->offline(); }, 20s));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.body()->offlineBanner()->isVisible());

    // The new process is constructed before the assignment destroys the old object, so this relies
    // on terminate() above having freed the port.
    edge = std::make_unique<EdgeProcess>(EdgeProcess::Options{
        testing::kRelaxedEdgeArgs + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)},
        {}});
    ASSERT_TRUE(edge->started()) << edge->standardError().toStdString();
    ASSERT_EQ(edge->port(), port);
    ASSERT_TRUE(processEventsUntil([&] { return !session->offline(); }, 20s));
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.body()->offlineBanner()->isVisible());

    blockingWait(session->endCall());
    QCoreApplication::processEvents();
    EXPECT_EQ(ownView(), nullptr);
}

// Remote voices that cannot be played are told on the page, not only in the terminal.
TEST_F(StudioSessionTest, ASoundOutputThatCannotPlayIsToldOnThePage)
{
    // Owns both the overlay host and the page as child widgets. Being local, it takes them down
    // before TearDown() destroys the session that the page uses.
    QWidget root;
    auto *overlays = new ui::OverlayHost(&root);
    new studio::StudioPage(model, session.get(), &root);
    root.resize(1200, 800);
    root.show();
    QCoreApplication::processEvents();
    QSignalSpy notices(session.get(), &core::CallActions::notice);

    // Goes in through the status object handed to the session in makeSession(). The session turns
    // it into a notice, and the page shows that as a snack bar.
    soundOutput.report(QStringLiteral("sound output could not start; remote voices are not played"));
    QCoreApplication::processEvents();
    ASSERT_EQ(notices.size(), 1);
    const auto &bar = overlays->snackBars().current();
    ASSERT_TRUE(bar.has_value());
    // The bar shows the session's own message, not the technical text that was reported.
    EXPECT_EQ(bar->text, StudioSession::soundOutputFailedMessage());
}

}  // namespace
}  // namespace velmarine::session

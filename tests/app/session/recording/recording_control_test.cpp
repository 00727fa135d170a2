// The recording control against a scripted recorder on a linked messenger
// pair: the start and its fallback, the quality choice, the frame pump, the
// stop's outcomes as the user sees them over the control bar, and the host's
// interruption.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "app/session/recording/recording_control.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "tests/app/session/recording/recording_test_support.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/small_disk.h"

namespace velmarine::testing {
namespace {

using namespace std::chrono_literals;
using channels::ChannelMap;
using channels::ChannelValue;
using channels::MethodCall;
using channels::MethodResponse;
using session::RecordingControl;

// Gives an empty string for a value of another type, so a wrong argument fails the comparison in
// the test and does not crash it.
QString text(const ChannelValue &value)
{
    const auto *s = value.get<QString>();
    return s ? *s : QString();
}
// Gives -1 for anything but a 64-bit integer. No width, height or rate expected here is negative,
// so a wrong type cannot pass for a real number.
std::int64_t number(const ChannelValue &value)
{
    const auto *n = value.get<std::int64_t>();
    return n ? *n : -1;
}

// The order of the members matters: frames points at stage, the preferences path comes from
// folders, and control uses the host, recorder, clock and share above it. Members go in reverse
// order, so the control is destroyed before what it refers to.
class RecordingControlTest : public ::testing::Test
{
protected:
    RecordingControlTest()
    {
        // 1040 by 585 is exactly 16:9, so the stage fills a 1280 by 720 frame without borders. The
        // plain green fill lets a test tell the stage from the frame colour by a single pixel.
        stage.resize(1040, 585);
        stage.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0, 200, 0));
        stage.setPalette(palette);
        // Counts the captures and still renders the real widget. Tests that put their own hook
        // here replace the counter as well.
        frames.renderWith = [this](int longSide) {
            ++captures;
            return frames.realRender(longSide);
        };
        // Preset 3 is 1280 by 720 at 24 fps. A fixed preset skips the measuring rounds, so that
        // tests not concerned with Auto start with a single probe capture.
        host->studioModel.settings().setRecordingQuality(3);
    }

    // Frames still under way finish before the control and the recorder go.
    void TearDown() override
    {
        recorder.releaseFrames();
        settle();
    }

    void makeControl() { control = recordingOn(recorder); }
    // The studio page's control bar shows what the control reports.
    void showOnControlBar()
    {
        if (!control)
            makeControl();
        new studio::ControlBar(host->studioModel, nullptr, control.get(), fixture.content);
    }

    // A control on the recorder whose stage is the test's.
    std::unique_ptr<RecordingControl> recordingOn(ScriptedRecorder &scripted)
    {
        // Connects the control to the test's stage. A control built directly, without
        // setStageFrames(), has nothing to capture and its start ends at the probe; the Auto test
        // makes use of that.
        auto made = std::make_unique<RecordingControl>(host->studioModel, host, scripted.app(),
                                                       testServices(folders, clock, share));
        host->listenTo(*made);
        made->setStageFrames(&frames);
        return made;
    }

    // Presses the record button and lets the press run as far as it goes.
    void press()
    {
        if (!control)
            makeControl();
        // The task is kept in a member because the press may still be waiting when this returns,
        // for example on an answer from the recorder. Tests check the control's state, not the end
        // of the task.
        pressing = std::make_unique<QCoro::Task<>>(control->toggleRecording());
        settle();
    }
    // Runs the event loop a fixed number of times, since one handled event may queue the next. No
    // real time is waited for; work that needs it, such as saving the file, is awaited with
    // processEventsUntil().
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // Moves the clock in steps of one frame at 24 fps.
    void run(std::chrono::milliseconds time)
    {
        // The time is rounded up to whole steps: 130 ms takes four steps and moves the clock by
        // 164 ms, 900 ms takes 22 steps and moves it by 902 ms. Settling after each step lets a
        // due frame go out before the next one is due.
        for (auto passed = 0ms; passed < time; passed += 41ms) {
            clock->advance(41ms);
            settle();
        }
    }
    ui::AppDialog *openDialog() const
    {
        return fixture.host->topRoute() ? qobject_cast<ui::AppDialog *>(fixture.host->topRoute()) : nullptr;
    }
    static QString dialogMessage(ui::AppDialog *dialog)
    {
        // A dialog whose content is not a label gives an empty text, which then fails the
        // comparison with the expected message.
        auto *label = qobject_cast<QLabel *>(dialog->content());
        return label ? label->text() : QString();
    }

    // A finished file as the recorder reports it.
    QString recordedFile()
    {
        // The fixed name turns up again in the messages and the saved path the tests expect. The
        // content need not be a video, because the control copies the file and the recorder's
        // answer says what is in it.
        const QString path = folders.dir.filePath(QStringLiteral("velmarine_1.mp4"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not really a movie");
        return path;
    }

    studio::testing::OverlayFixture fixture;
    QWidget stage;
    WidgetFrames frames{&stage};
    RecordingFolders folders;
    std::shared_ptr<FakeRecordingHost> host = std::make_shared<FakeRecordingHost>(
        folders.dir.filePath(QStringLiteral("prefs.json")));
    ScriptedRecorder recorder;
    std::shared_ptr<util::FakeClock> clock = std::make_shared<util::FakeClock>();
    std::shared_ptr<KeptShare> share = std::make_shared<KeptShare>();
    std::unique_ptr<RecordingControl> control;
    std::unique_ptr<QCoro::Task<>> pressing;
    int captures = 0;
};

TEST_F(RecordingControlTest, PresetsStartAtTheirSizeAndRateWithoutMeasuring)
{
    struct Case
    {
        int quality;
        int width;
        int height;
        int fps;
        QString label;
    };
    const std::vector<Case> cases{{1, 640, 360, 15, "Standard 360p"},
                                  {2, 960, 540, 24, "540p"},
                                  {3, 1280, 720, 24, "HD 720p"},
                                  {4, 1920, 1080, 24, "Full HD 1080p"}};
    for (const Case &c : cases) {
        // Each preset gets a recorder of its own, so the recorded calls start from nothing and the
        // single start found belongs to this case.
        ScriptedRecorder scripted;
        host->studioModel.settings().setRecordingQuality(c.quality);
        captures = 0;
        control = recordingOn(scripted);
        pressing = std::make_unique<QCoro::Task<>>(control->toggleRecording());
        settle();
        ASSERT_TRUE(control->recording()) << c.quality;
        EXPECT_EQ(captures, 1) << "only the probe";
        EXPECT_EQ(control->qualityLabel(), c.label);
        const auto starts = scripted.callsOf("start");
        ASSERT_EQ(starts.size(), 1u);
        const ChannelValue &args = starts[0].arguments;
        EXPECT_EQ(number(args["width"]), c.width);
        EXPECT_EQ(number(args["height"]), c.height);
        EXPECT_EQ(number(args["fps"]), c.fps);
        // The control is a member and would outlive the recorder of this round, so it has to go
        // first. It goes in the middle of a recording, without a stop, which is why the model's
        // recording clock is stopped by hand for the next round.
        control.reset();
        host->studioModel.recordingClock().stop();
    }
}

TEST_F(RecordingControlTest, StartArgumentsPathAudioAndTheMuteAfterStart)
{
    host->studioModel.settings().setVoiceCleanup(true);
    // Switched off before the start, so the recorder has to be told separately: a mute call
    // follows the start call. With the microphone on there is no such call, as the second
    // recording below shows.
    host->studioModel.toggleMicrophone();  // off
    press();
    ASSERT_TRUE(control->recording());
    EXPECT_EQ(recorder.methods(), QStringList({"start", "mute"}));
    const ChannelValue args = recorder.callsOf("start")[0].arguments;
    EXPECT_EQ(text(args["audio"]), "mic_clean");
    const QString path = text(args["path"]);
    EXPECT_TRUE(path.startsWith(folders.temporary() + "/velmarine-")) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("velmarine_")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".mp4"));
    // The sound file lies beside the video under the same name: the last four characters, ".mp4",
    // are cut off and ".wav" is put in their place.
    EXPECT_EQ(text(args["wavPath"]), path.chopped(4) + ".wav");
    EXPECT_EQ(recorder.callsOf("mute")[0].arguments["muted"], ChannelValue(true));
    EXPECT_TRUE(control->mutedSent()) << "later mute changes compare with it";
    // The folder of the unfinished recording is open to its owner alone. Qt reports the owner's
    // rights a second time as those of the current user, so both sets are listed; a right for the
    // group or for others would make the comparison fail.
    EXPECT_EQ(QFile::permissions(QFileInfo(path).absolutePath()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
    EXPECT_TRUE(host->studioModel.recordingClock().running());
    EXPECT_GE(host->changesWhileRecording, 1) << "the session hears of it and keeps the screen awake";
    EXPECT_EQ(host->microphoneWarmUps, 0);  // the camera stream exists

    // A connected peer makes it the call's audio, whatever else is set.
    host->studioModel.toggleMicrophone();  // on again
    ScriptedRecorder second;
    // Voice clean-up is still on from above, so this shows that a connected peer takes precedence
    // over it: the source is "webrtc" and not "mic_clean".
    host->connectedLink = true;
    const auto other = recordingOn(second);
    QCoro::Task<> task = other->toggleRecording();
    settle();
    EXPECT_EQ(text(second.callsOf("start")[0].arguments["audio"]), "webrtc");
    EXPECT_EQ(second.methods(), QStringList{"start"}) << "no mute with the microphone on";
    EXPECT_FALSE(other->mutedSent());

    // Without clean-up and without a peer: the plain microphone; an audio-only
    // recording first asks for the microphone.
    ScriptedRecorder third;
    host->connectedLink = false;
    // Without a local stream nothing has opened the microphone yet, so the start asks the host to
    // warm it up. The count was zero for the first recording, where the stream existed.
    host->localStream = false;
    host->studioModel.settings().setVoiceCleanup(false);
    const auto plain = recordingOn(third);
    QCoro::Task<> plainTask = plain->toggleRecording();
    settle();
    EXPECT_EQ(text(third.callsOf("start")[0].arguments["audio"]), "mic");
    EXPECT_EQ(host->microphoneWarmUps, 1);
}

TEST_F(RecordingControlTest, TheRecorderHearsTheMicrophoneSwitchOnlyOnChangeWhileRecording)
{
    // Settles first, then returns the whole history of mute calls, not just those since the last
    // look. The expected lists therefore grow from one check to the next.
    const auto muteCalls = [&] {
        settle();
        std::vector<bool> muted;
        for (const auto &call : recorder.callsOf("mute"))
            muted.push_back(call.arguments["muted"] == ChannelValue(true));
        return muted;
    };
    core::StudioModel &model = host->studioModel;
    makeControl();
    // Two switches bring the microphone back to on, so that the recording below starts without a
    // mute call of its own.
    model.toggleMicrophone();
    model.toggleMicrophone();
    EXPECT_TRUE(muteCalls().empty()) << "not recording: the recorder hears nothing";

    press();
    ASSERT_TRUE(control->recording());
    ASSERT_TRUE(muteCalls().empty()) << "the microphone is on";
    model.toggleMicrophone();
    // These changes reach the control through the same model but leave the microphone as it is.
    // The control compares with the state it last sent, so the one switch above gives one mute
    // call, not one for each notification.
    model.stage().setAspectRatio(core::StudioAspectRatio::vertical9x16);
    model.setLiveCount(3);
    model.stage().notify();
    EXPECT_EQ(muteCalls(), std::vector<bool>{true});
    EXPECT_TRUE(control->mutedSent());

    model.toggleMicrophone();
    model.stage().notify();
    EXPECT_EQ(muteCalls(), (std::vector<bool>{true, false}));
}

TEST_F(RecordingControlTest, RefusedStartIsRetriedOnceWithTheMicrophone)
{
    host->connectedLink = true;
    int refusals = 1;
    recorder.start = [&](const MethodCall &) {
        // The count is compared before it is lowered: with 1 the first start is refused, and the
        // second finds 0 and is accepted.
        return refusals-- > 0 ? MethodResponse::error("audio", "Could not start the microphone: gone")
                              : MethodResponse::success(true);
    };
    press();
    EXPECT_TRUE(control->recording());
    const auto starts = recorder.callsOf("start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(text(starts[0].arguments["audio"]), "webrtc");
    EXPECT_EQ(text(starts[1].arguments["audio"]), "mic");
    // The second attempt changes the audio source and keeps the file, so a refused start does not
    // leave the recording under another name.
    EXPECT_EQ(starts[0].arguments["path"], starts[1].arguments["path"]);

    // Both refused: the reason waits in the status text, and the next press starts again.
    ScriptedRecorder refusing;
    refusing.start = [](const MethodCall &) {
        return MethodResponse::error("mic_denied", "Microphone access is off.");
    };
    const auto other = recordingOn(refusing);
    QCoro::Task<> task = other->toggleRecording();
    settle();
    EXPECT_FALSE(other->recording());
    EXPECT_FALSE(other->starting());
    EXPECT_EQ(refusing.callsOf("start").size(), 2u);
    EXPECT_EQ(host->statusText, "Could not start recording: Microphone access is off.");
    // The clock has not moved since the refused press, yet this one starts again with two more
    // attempts. The pause of one second applies to a running recording, not to a failed start.
    QCoro::Task<> again = other->toggleRecording();
    settle();
    EXPECT_EQ(refusing.callsOf("start").size(), 4u);
}

TEST_F(RecordingControlTest, PressesWithinTheFirstSecondOrWhileStartingDoNothing)
{
    makeControl();
    QCoro::Task<> first = control->toggleRecording();
    // Pressed before the event loop has run, while the first start is still under way. It has to
    // be dropped, or the recorder would get a second start.
    QCoro::Task<> whileStarting = control->toggleRecording();
    settle();
    ASSERT_TRUE(control->recording());
    EXPECT_EQ(recorder.callsOf("start").size(), 1u);

    // The clock stands at 902 ms after this, just inside the first second. The 200 ms further down
    // are rounded up to 205 ms, which makes 1107 ms, so the last press counts as a stop.
    run(900ms);
    QCoro::Task<> early = control->toggleRecording();
    settle();
    EXPECT_TRUE(control->recording());
    EXPECT_TRUE(recorder.callsOf("stop").empty());

    run(200ms);
    recorder.stop = [](const MethodCall &) { return MethodResponse::success(ChannelValue()); };
    QCoro::Task<> late = control->toggleRecording();
    settle();
    EXPECT_FALSE(control->recording());
    EXPECT_EQ(recorder.callsOf("stop").size(), 1u);
}

TEST_F(RecordingControlTest, AutoMeasuresTheCaptureCostAndChoosesFromIt)
{
    struct Case
    {
        int msPerCapture;
        int longSide;
        int fps;
        QString label;
    };
    // The costs sit around the limits: 27 ms is still good enough for 720p, while 28 ms falls to
    // 540p. At 50 ms the rate drops to 15 fps as well, and at 80 ms the size drops once more.
    const std::vector<Case> cases{
        {80, 640, 15, "Auto: 360p (this device took 80 ms per frame)"},
        {50, 960, 15, "Auto: 540p @15 fps (50 ms per frame)"},
        {28, 960, 24, "Auto: 540p @24 fps (28 ms per frame)"},
        {27, 1280, 24, "Auto: HD 720p (27 ms per frame)"},
    };
    host->studioModel.settings().setRecordingQuality(0);
    for (const Case &c : cases) {
        ScriptedRecorder scripted;
        int rounds = 0;
        std::vector<int> longSides;
        frames.renderWith = [&](int longSide) {
            ++rounds;
            longSides.push_back(longSide);
            // The capture itself moves the test clock, so the measured cost is exactly the one in
            // the table, whatever the real rendering takes.
            clock->advance(std::chrono::milliseconds(c.msPerCapture));
            return frames.realRender(longSide);
        };
        const auto auto_ = recordingOn(scripted);
        QCoro::Task<> task = auto_->toggleRecording();
        settle();
        EXPECT_EQ(auto_->qualityLabel(), c.label);
        EXPECT_EQ(rounds, 7) << "six measured rounds and the probe";
        // The measuring captures begin at a long side of 960 whatever is chosen later. The last
        // capture is the probe, taken at the chosen size: 640 for 80 ms, 1280 for 27 ms.
        EXPECT_EQ(longSides.front(), 960);
        EXPECT_EQ(longSides.back(), c.longSide);
        ASSERT_EQ(scripted.callsOf("start").size(), 1u);
        EXPECT_EQ(number(scripted.callsOf("start")[0].arguments["fps"]), c.fps);
        host->studioModel.recordingClock().stop();
    }
    // The hook refers to variables of the loop that are gone now, so it must not be called again.
    frames.renderWith = {};

    // No stage: nothing is measured (x = 0), and the start ends at the probe.
    ScriptedRecorder scripted;
    // Built directly and not through recordingOn(), which would give it the test's stage.
    RecordingControl auto_(host->studioModel, host, scripted.app(), testServices(folders, clock, share));
    QCoro::Task<> task = auto_.toggleRecording();
    settle();
    // A cost of zero is below each limit, so the choice falls on the largest size. No start
    // reaches the recorder, and the control is left neither starting nor recording, ready for
    // another press.
    EXPECT_EQ(auto_.qualityLabel(), "Auto: HD 720p (0 ms per frame)");
    EXPECT_EQ(auto_.captureLongSide(), 1280);
    EXPECT_TRUE(scripted.methods().isEmpty());
    EXPECT_FALSE(auto_.starting());
    EXPECT_FALSE(auto_.recording());
}

TEST_F(RecordingControlTest, EveryFrameHasTheStartSizeThroughResizeAndAspectSwitch)
{
    press();
    // The size is settled at the start, because the frames of one video must keep it. Later
    // changes of the stage have to be fitted into 1280 by 720.
    ASSERT_EQ(control->frameSize(), QSize(1280, 720));
    run(130ms);
    stage.resize(700, 500);  // the window changed shape
    run(130ms);
    stage.resize(329, 585);  // 16:9 turned into 9:16
    run(130ms);
    stage.resize(1041, 587);  // back, with odd sizes
    run(130ms);

    // Hides the fixture's member of the same name for the rest of this test: from here on these
    // are the frame calls the recorder received. Each of the four runs above takes four steps, so
    // asking for eight frames leaves plenty of room.
    const auto frames = recorder.callsOf("frame");
    ASSERT_GE(frames.size(), 8u);
    for (const auto &frame : frames) {
        EXPECT_EQ(number(frame.arguments["w"]), 1280);
        EXPECT_EQ(number(frame.arguments["h"]), 720);
        // The pixels come beside the call, shared, not encoded into it.
        EXPECT_TRUE(frame.arguments["data"].isNull());
        EXPECT_EQ(frame.attachment.size, 1280 * 720 * 4);
    }
    EXPECT_EQ(control->counters().framesSent, std::int64_t(frames.size()));
    EXPECT_EQ(control->counters().captureErrors, 0);

    // The 9:16 stage is centred, the sides in the frame colour (black here).
    const auto pixel = [](const channels::SharedBytes &rgba, int x, int y) {
        // Four bytes a pixel in rows of 1280 without padding: the pixel at 10, 360 begins at byte
        // (360 * 1280 + 10) * 4 = 1843240. The size check above makes sure that this lies inside
        // the data.
        const auto *p = reinterpret_cast<const uchar *>(rgba.data) + (y * 1280 + x) * 4;
        return QColor(p[0], p[1], p[2]);
    };
    bool sawLetterbox = false;
    for (const auto &frame : frames) {
        const channels::SharedBytes &rgba = frame.attachment;
        // Fitted to a height of 720, the 329 by 585 stage is about 405 wide and leaves some 437 on
        // each side, so x = 10 is border and x = 640 is stage. One such frame is enough, since the
        // 16:9 frames have no border there.
        if (pixel(rgba, 10, 360) == QColor(0, 0, 0)) {
            sawLetterbox = true;
            EXPECT_EQ(pixel(rgba, 640, 360), QColor(0, 200, 0));
        }
    }
    EXPECT_TRUE(sawLetterbox);
}

TEST_F(RecordingControlTest, AtMostTwoCapturesInFlightAndTheStopWaitsForThemAtMostEightSeconds)
{
    press();
    // Set after the start so that the recording gets going first. From here on the recorder leaves
    // frames unanswered, and they stay in flight until they are released in TearDown().
    recorder.holdFrames = true;
    run(500ms);
    // The 500 ms are 13 frame steps, but with two frames unanswered no third one is sent. The
    // grabs of the stage go on meanwhile, which is what the count of at least ten shows.
    EXPECT_EQ(recorder.callsOf("frame").size(), 2u);
    EXPECT_EQ(control->capturesInFlight(), 2);
    EXPECT_GE(control->grabCount(), 10);

    recorder.stop = [](const MethodCall &) { return MethodResponse::success(ChannelValue()); };
    QCoro::Task<> stopping = control->stopBeforeQuit();
    settle();
    EXPECT_TRUE(control->stopping());
    const auto began = clock->now();
    // The limit of 20 s on the test clock makes a stop that never comes fail the checks below
    // instead of looping for ever. With steps of 20 ms, the 100 ms allowed beyond the eight
    // seconds cover five steps.
    while (recorder.callsOf("stop").empty() && clock->now() - began < 20s) {
        clock->advance(20ms);
        settle();
    }
    EXPECT_GE(clock->now() - began, 8s);
    EXPECT_LT(clock->now() - began, 8s + 100ms);
    EXPECT_EQ(recorder.callsOf("frame").size(), 2u) << "no capture after the stop began";
}

TEST_F(RecordingControlTest, StopOutcomesAsTheUserSeesThem)
{
    struct Case
    {
        const char *name;
        std::function<MethodResponse(const QString &file)> answer;
        bool failingCaptures;
        QString expected;  // the dialog's text, or the snack bar's
        bool saved;
    };
    // A successful answer in the form the recorder gives. The encoded count decides whether there
    // is a video: with 0 nothing is saved, even though the path names an existing file.
    const auto map = [](const QString &path, std::int64_t encoded, const QString &error) {
        return MethodResponse::success(ChannelMap{{"path", path},
                                                  {"encoded", encoded},
                                                  {"dropped", std::int64_t{0}},
                                                  {"error", error},
                                                  {"persons", channels::ChannelList{}}});
    };
    const QString movies = folders.movies();
    const std::vector<Case> cases{
        {"no path", [](const QString &) { return MethodResponse::success(ChannelValue()); }, false,
         "Nothing was recorded.", false},
        {"no video, no errors", [&](const QString &file) { return map(file, 0, ""); }, false,
         "The recording captured no video, so it was not saved.\n\nDetails: frames sent 0, capture errors 0, "
         "encoder: no error reported.",
         false},
        {"no video, with errors", [&](const QString &file) { return map(file, 0, "writer broke"); }, true,
         "The recording captured no video, so it was not saved.\n\nDetails: frames sent 0, capture errors 3 "
         "(snapshot null), encoder: writer broke.",
         false},
        {"saved with an encoder error", [&](const QString &file) { return map(file, 40, "audio gap"); }, false,
         "Saved 4s recording to velmarine_1.mp4\n\naudio gap", true},
        {"stop call failed", [](const QString &) { return MethodResponse::error("writer", "disk full"); }, false,
         "Stopping the recording failed: disk full", false},
        {"copy failed", [&](const QString &) { return map(folders.dir.filePath("gone.mp4"), 5, ""); }, false,
         "Recorded, but saving to your gallery failed: cannot copy", false},
    };
    const QString file = recordedFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRecorder scripted;
        scripted.stop = [&](const MethodCall &) { return c.answer(file); };
        int calls = 0;
        frames.renderWith = [&](int longSide) {
            // The first capture is the probe and has to succeed, or there would be no recording to
            // stop. The captures after it come back empty and count as errors.
            return c.failingCaptures && calls++ > 0 ? QImage() : frames.realRender(longSide);
        };
        const auto made = recordingOn(scripted);
        RecordingControl &recording = *made;
        // The page's control bar shows how the stop ended.
        studio::ControlBar bar(host->studioModel, nullptr, &recording, fixture.content);
        QCoro::Task<> started = recording.toggleRecording();
        settle();
        ASSERT_TRUE(recording.recording());
        // Every case ends at 3600 ms, shown as 4s. With failing captures 123 ms are held back here
        // and added again as three frame steps of 41 ms, which give the three capture errors in
        // the expected text.
        clock->advance(3600ms - (c.failingCaptures ? 123ms : 0ms));
        if (c.failingCaptures) {
            for (int i = 0; i < 3; ++i) {
                clock->advance(41ms);
                settle();
            }
        }
        if (!c.failingCaptures)
            scripted.holdFrames = true;  // nothing reaches the file before the stop
        QCoro::Task<> stopped = recording.toggleRecording();
        // Waits for the control to finish stopping and not for the press to end: with a problem
        // dialog open, the press ends after the dialog has been closed, which happens further
        // down.
        ASSERT_TRUE(processEventsUntil([&] { return !recording.stopping(); }));
        settle();
        if (c.saved) {
            // Hides the control bar of the same name; this is the message now on show.
            const auto &bar = fixture.host->snackBars().current();
            ASSERT_TRUE(bar.has_value());
            EXPECT_EQ(bar->text, c.expected);
            EXPECT_EQ(bar->actionLabel, "Share");
            EXPECT_EQ(bar->duration, 8000ms);
            EXPECT_EQ(recording.lastRecordingText(), "Last recording · 4s · saved to " + movies + "/velmarine_1.mp4");
            EXPECT_TRUE(QFile::exists(movies + "/velmarine_1.mp4"));
            // The last recording stays the recorder's own file, while the text and the share
            // action refer to the copy in the movies folder.
            EXPECT_EQ(recording.lastRecordingPath(), file);
            fixture.host->snackBars().triggerAction();
            ASSERT_TRUE(processEventsUntil([&] { return !share->shared.empty(); }));
            EXPECT_EQ(share->shared.back(), QStringList{movies + "/velmarine_1.mp4"});
            fixture.host->snackBars().clear();

            // Nothing on the desktop can show it: a line says where it is.
            share->shows = false;
            blockingWait(recording.shareLastRecording());
            settle();
            const auto &told = fixture.host->snackBars().current();
            ASSERT_TRUE(told.has_value());
            EXPECT_EQ(told->text, "No file manager could show the recording. It is in " + movies);
            // The share object serves all the cases, so it has to work again for the next one.
            share->shows = true;
            fixture.host->snackBars().clear();
        } else {
            ui::AppDialog *dialog = openDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->title(), "Recording problem");
            // The start of the text is compared, so that details which follow the expected reason
            // do not matter.
            EXPECT_TRUE(dialogMessage(dialog).startsWith(c.expected)) << dialogMessage(dialog).toStdString();
            EXPECT_FALSE(recording.lastRecordingText().has_value());
            dialog->action("OK")->click();
            ASSERT_TRUE(processEventsUntil([&] { return stopped.isReady(); }));
        }
        // Clears the name for the next case, so that a file found there later comes from that
        // case. It does no harm where nothing was saved.
        QFile::remove(movies + "/velmarine_1.mp4");
        // The held frames are let go and handled while this round's recorder and control still
        // exist.
        scripted.releaseFrames();
        settle();
    }
    frames.renderWith = {};
}

TEST_F(RecordingControlTest, InterruptionStopsAndSavesEvenWithoutTheRecordButton)
{
    const QString file = recordedFile();
    recorder.stop = [&](const MethodCall &) {
        // Leaves out the dropped count and the persons, so the save also has to cope with an
        // answer that lacks them.
        return MethodResponse::success(ChannelMap{{"path", file}, {"encoded", std::int64_t{12}}, {"error", ""}});
    };
    makeControl();
    // Nothing runs: nothing happens, and the host gets the empty answer.
    EXPECT_EQ(blockingWait(recorder.hostCall(QStringLiteral("interrupted"))), MethodResponse::success({}));
    settle();
    EXPECT_TRUE(recorder.callsOf("stop").empty());

    // Kept as a plain pointer so that it can be deleted in the middle of the recording, as when
    // the user leaves the page.
    auto *bar = new studio::ControlBar(host->studioModel, nullptr, control.get(), fixture.content);
    press();
    ASSERT_TRUE(control->recording());
    delete bar;  // the page went
    // Takes 49 steps and ends at 2009 ms, which the text below gives as 2s.
    run(2000ms);
    recorder.interrupt();
    ASSERT_TRUE(processEventsUntil([&] { return control->lastRecordingText().has_value(); }));
    EXPECT_FALSE(control->recording());
    EXPECT_FALSE(host->studioModel.recordingClock().running());
    EXPECT_EQ(recorder.callsOf("stop").size(), 1u);
    // With the bar gone there is nothing to show a message or a dialog. The result is still kept
    // in the control's last recording text.
    EXPECT_FALSE(fixture.host->snackBars().current().has_value());
    EXPECT_EQ(fixture.host->topRoute(), nullptr);
    EXPECT_TRUE(control->lastRecordingText()->startsWith("Last recording · 2s · saved to "));
}

TEST_F(RecordingControlTest, AFullDiskOnTheHostStopsSavesAndSaysWhyAtOnce)
{
    const QString file = recordedFile();
    recorder.stop = [&](const MethodCall &) {
        return MethodResponse::success(ChannelMap{
            {"path", file}, {"encoded", std::int64_t{40}}, {"error", "Recording stopped early: the disk is full."}});
    };
    showOnControlBar();
    press();
    ASSERT_TRUE(control->recording());
    run(2000ms);
    recorder.interrupt(ChannelMap{{"reason", "the disk is full"}});
    // Settling has to be enough for the notice, since it tells of the interruption itself. The
    // save takes real time and is waited for separately below.
    settle();
    const auto &notice = fixture.host->snackBars().current();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->text, QStringLiteral("Recording stopped: the disk is full"));
    ASSERT_TRUE(processEventsUntil([&] { return control->lastRecordingText().has_value(); }));
    EXPECT_FALSE(control->recording());
    EXPECT_EQ(recorder.callsOf("stop").size(), 1u);
}

TEST_F(RecordingControlTest, FramesTheRecorderKeepsRefusingAreLoggedAndThenSurfaced)
{
    bool refuse = false;
    // Answers with the current value of refuse, so the test can switch the recorder's mood while
    // it records. A refusal is a successful call with the answer false, not an error.
    recorder.frame = [&](const MethodCall &) { return MethodResponse::success(!refuse); };
    showOnControlBar();
    press();
    ASSERT_TRUE(control->recording());
    run(500ms);
    refuse = true;
    run(1000ms);  // a second of refusals: logged only
    EXPECT_TRUE(host->statusText.isEmpty());
    // Together with the run before, the refusals now last about 2.5 seconds on the test clock. The
    // message has to appear somewhere after the first second and before this point.
    run(1500ms);
    EXPECT_EQ(host->statusText, QStringLiteral("The recorder is not taking frames: the video may have a gap"));
    const auto &notice = fixture.host->snackBars().current();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->text, host->statusText);
    // Read after the refusals, so that a higher number later can come from new frames alone.
    const std::int64_t sent = control->counters().framesSent;
    refuse = false;
    run(500ms);
    EXPECT_GT(control->counters().framesSent, sent) << "frames taken again count as before";
}

// A start onto a disk of a given size: 720p at 24 fps writes about 0.4 MB a
// second, so three minutes need about 73 MB.
struct FreeSpaceCase
{
    const char *diskSize;
    const char *notice;  // null: no warning
};

// Adds the disk size to the recording fixture. A class of its own is needed because the plain
// tests of the base fixture take no parameter.
class RecordingFreeSpaceTest : public RecordingControlTest, public ::testing::WithParamInterface<FreeSpaceCase>
{ };

TEST_P(RecordingFreeSpaceTest, AStartWithRoomForLessThanThreeMinutesWarnsAndRecordsAnyway)
{
    // Mounting needs a mount namespace of the test's own. Without one the test is skipped, not
    // failed.
    if (!SmallDisk::privateMounts())
        GTEST_SKIP() << "mounts a tmpfs: run inside scripts/mountns-run";
    // Mounted over the temporary folder before the press, because the start measures the free
    // space where the unfinished file is going to lie.
    const SmallDisk disk(folders.temporary(), GetParam().diskSize);
    ASSERT_TRUE(disk.mounted()) << disk.error();
    showOnControlBar();
    press();
    ASSERT_TRUE(control->recording()) << "a warning, not a refusal";
    const auto &notice = fixture.host->snackBars().current();
    if (GetParam().notice) {
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->text, QString::fromUtf8(GetParam().notice));
    } else {
        EXPECT_FALSE(notice.has_value());
    }
    const auto &started = recorder.callsOf("start");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(text(started[0].arguments["path"]).startsWith(folders.temporary()));
}

// At about 24 MB a minute, 8m holds a third of a minute and is shown as 0, and 64m holds between
// two and three and is shown as 2, so minutes are rounded down. 80m is just over three minutes and
// the first size without a warning.
INSTANTIATE_TEST_SUITE_P(
    DiskSizes, RecordingFreeSpaceTest,
    ::testing::Values(FreeSpaceCase{"8m", "Little free space: about 0 minute(s) of recording fit on this disk"},
                      FreeSpaceCase{"64m", "Little free space: about 2 minute(s) of recording fit on this disk"},
                      FreeSpaceCase{"80m", nullptr}, FreeSpaceCase{"1g", nullptr}));

// With no recording made there is no file to hand over. The call still has to finish, or the wait
// would not return.
TEST_F(RecordingControlTest, ShareBeforeAnyRecordingDoesNothing)
{
    makeControl();
    blockingWait(control->shareLastRecording());
    EXPECT_TRUE(share->shared.empty());
}

}  // namespace
}  // namespace velmarine::testing

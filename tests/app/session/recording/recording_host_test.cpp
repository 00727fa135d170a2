// Recording the real stage into the host's real recorder: the file in the
// videos folder, its size through a resize and a 9:16 switch, and a quit of the
// window during a recording.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "app/session/recording/recording_control.h"
#include "app/session/recording/session_audio_sources.h"
#include "app/session/studio_session.h"
#include "app/start/recording_quit_guard.h"
#include "host/recorder/recorder_services.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/app/session/recording/recording_stage_rig.h"
#include "tests/app/session/recording/recording_test_support.h"
#include "tests/app/studio/stage/synthetic_video_source.h"
#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_fakes.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::testing {
namespace {

using namespace std::chrono_literals;

host::RecorderServices recorderServices()
{
    // The host's own writer and sound (a tone stands in for the microphone);
    // the permission and the sleep watch are the test's.
    qputenv("VELMARINE_FAKE_MEDIA", "1");
    host::RecorderServices services = host::RecorderServices::host();
    services.microphone = std::make_shared<FakeMicrophone>();
    services.sleep = std::make_shared<FakeSleepMonitor>();
    return services;
}

class RecordingHostTest : public ::testing::Test
{
protected:
    RecordingHostTest()
    {
        host->studioModel.settings().setRecordingQuality(3);
        control = std::make_unique<session::RecordingControl>(
            host->studioModel, host, &rig.appEnd, testServices(folders, util::MonotonicClock::system(), share));
        control->setStageFrames(rig.frames);
    }

    // Records until the host has taken `frames` frames, with `midway` run once
    // half of them are in. Counted in frames, not time: a slow build takes longer.
    // Returns past the first second, when the record button stops again.
    void recordFrames(std::int64_t frames, const std::function<void()> &midway = {})
    {
        blockingWait(control->toggleRecording());
        QElapsedTimer sinceStart;
        sinceStart.start();
        ASSERT_TRUE(control->recording());
        const auto taken = [this](std::int64_t n) {
            return processEventsUntil([&] { return control->counters().framesSent >= n; }, 60s);
        };
        ASSERT_TRUE(taken(frames / 2));
        if (midway)
            midway();
        ASSERT_TRUE(taken(frames));
        processEventsUntil([&] { return sinceStart.elapsed() > 1100; }, 5s);
    }

    QString savedFile() const
    {
        const QStringList files = QDir(folders.movies()).entryList({"velmarine_*.mp4"}, QDir::Files);
        return files.size() == 1 ? folders.movies() + "/" + files.front() : QString();
    }

    RecordingFolders folders;
    std::shared_ptr<FakeRecordingHost> host = std::make_shared<FakeRecordingHost>(
        folders.dir.filePath(QStringLiteral("prefs.json")));
    SyntheticVideoSource left{{1280, 720}, QColor(200, 40, 40), QColor(40, 40, 200)};
    SyntheticVideoSource right{{1280, 720}, QColor(40, 200, 40), QColor(220, 220, 40)};
    RecordingStageRig rig{host->studioModel,
                          [this](int i) -> core::VideoViewSource * { return i % 2 ? &right : &left; }, 4,
                          recorderServices()};
    std::shared_ptr<KeptShare> share = std::make_shared<KeptShare>();
    std::unique_ptr<session::RecordingControl> control;
};

TEST_F(RecordingHostTest, TheStageIsRecordedAtItsStartSizeThroughResizeAndAspectSwitch)
{
    recordFrames(24, [this] {
        rig.setStageWidth(700);
        host->studioModel.stage().setAspectRatio(core::StudioAspectRatio::vertical9x16);
        rig.setStageWidth(400);
    });
    blockingWait(control->toggleRecording());
    ASSERT_FALSE(control->stopping());

    const QString file = savedFile();
    ASSERT_FALSE(file.isEmpty()) << "nothing in " << folders.movies().toStdString();
    ASSERT_TRUE(control->lastRecordingText().has_value());
    EXPECT_TRUE(control->lastRecordingText()->startsWith("Last recording · "));
    EXPECT_TRUE(control->lastRecordingText()->endsWith("s · saved to " + file));
    const session::FrameCounters counters = control->counters();
    EXPECT_EQ(counters.captureErrors, 0);

    const FileReport report = readMediaFile(file);
    ASSERT_TRUE(report.opened);
    EXPECT_EQ(report.video.width, 1280);
    EXPECT_EQ(report.video.height, 720);
    // Every frame sent after the resize reached the file too.
    EXPECT_EQ(report.video.packets, counters.framesSent);
    EXPECT_GE(counters.framesSent, 24);
    const DecodedVideo video = decodeVideo(file);
    EXPECT_EQ(video.errors, 0);
    EXPECT_TRUE(report.audio.present);
    EXPECT_EQ(report.audio.codec, AV_CODEC_ID_AAC);
    EXPECT_GT(decodeAudio(file).rms, 0.01) << "the tone is in the file";
}

TEST_F(RecordingHostTest, ClosingTheWindowSavesTheRecordingBeforeItCloses)
{
    QWidget window;
    window.show();
    new start::RecordingQuitGuard(&window, control.get());
    recordFrames(6);
    EXPECT_FALSE(window.close()) << "held back while the recording is saved";
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(processEventsUntil([&] { return !window.isVisible(); }, 20s));
    EXPECT_FALSE(control->busy());
    const QString file = savedFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(readMediaFile(file).video.packets, control->counters().framesSent);
    EXPECT_GE(control->counters().framesSent, 6);

    // Without a recording the window closes at once.
    window.show();
    EXPECT_TRUE(window.close());
}

TEST(SessionAudioSourcesTest, TheSessionAsTheControlSeesIt)
{
    rtc::testing::useSyntheticDevices();
    QTemporaryDir dir;
    core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    channels::BinaryMessenger appEnd;
    session::StudioSessionServices services;
    services.messenger = &appEnd;
    services.preferenceFilePath = dir.filePath(QStringLiteral("prefs.json"));
    session::StudioSession studio(model, std::move(services));
    session::SessionAudioSources host(studio);

    EXPECT_FALSE(host.hasLocalStream());
    EXPECT_FALSE(host.hasConnectedLink()) << "no call";
    // The session keeps what its recording control reports as its status text.
    session::installRecordingControl(studio);
    auto *control = qobject_cast<session::SessionRecording *>(studio.recordingActions());
    ASSERT_NE(control, nullptr);
    emit control->statusChanged(QStringLiteral("Could not start recording: busy"));
    EXPECT_EQ(studio.statusText(), QStringLiteral("Could not start recording: busy"));

    // The microphone is asked for and let go again.
    const std::size_t tracksBefore = rtc::RtcEngine::shared().localTrackCount();
    blockingWait(host.warmUpMicrophone());
    EXPECT_TRUE(processEventsUntil([&] { return rtc::RtcEngine::shared().localTrackCount() == tracksBefore; }));
}

}  // namespace
}  // namespace velmarine::testing

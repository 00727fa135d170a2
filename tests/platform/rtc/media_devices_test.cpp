// Devices, capture, tracks and renderers of the engine, with synthetic devices.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_renderer.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/event_loop_gate.h"

namespace velmarine::rtc {
namespace {

using channels::ChannelMap;
using testing::AudioRecorder;
using testing::meanLuma;
using velmarine::testing::blockingWait;
using velmarine::testing::EventLoopGate;
using velmarine::testing::processEventsUntil;

// Paints the frame white: easy to see at any far end.
class WhitePainter : public VideoFrameProcessor
{
public:
    void onFrame(VideoFrame &frame) override
    {
        ++frames;
        lastWidth = frame.width;
        for (int y = 0; y < frame.height; ++y)
            std::memset(frame.planes[0] + y * frame.strides[0], 235, std::size_t(frame.width));
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < frame.height / 2; ++y)
                std::memset(frame.planes[plane] + y * frame.strides[plane], 128, std::size_t(frame.width / 2));
        }
    }
    std::atomic<int> frames{0};
    std::atomic<int> lastWidth{0};
};

TEST(MediaDevices, NoHardwareAndNoSyntheticGivesNoDevicesAndAClearError)
{
    EngineSettings settings;
    settings.syntheticDevices = false;
    settings.hardwareDevices = false;
    RtcEngine::shared().setSettings(settings);
    auto &devices = RtcEngine::shared().mediaDevices();
    EXPECT_TRUE(blockingWait(devices.enumerateDevices()).empty());
    for (const ChannelMap &constraints :
         {ChannelMap{{"audio", true}, {"video", false}}, testing::cameraAndMicrophone(), ChannelMap{{"video", true}}}) {
        try {
            blockingWait(devices.getUserMedia(constraints));
            ADD_FAILURE() << "getUserMedia succeeded without devices";
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message == "no camera found" || message == "no microphone found") << e.what();
        }
    }
    EXPECT_THROW(blockingWait(devices.getUserMedia(ChannelMap{{"audio", false}, {"video", false}})),
                 std::runtime_error);
}

TEST(MediaDevices, SyntheticDevicesAreListedLikeRealOnes)
{
    testing::useSyntheticDevices();
    const auto devices = blockingWait(RtcEngine::shared().mediaDevices().enumerateDevices());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].kind, "videoinput");
    EXPECT_EQ(devices[0].deviceId, MediaDevices::kSyntheticCameraId);
    EXPECT_FALSE(devices[0].label.isEmpty());
    EXPECT_EQ(devices[1].kind, "audioinput");
}

TEST(MediaDevices, CaptureGivesTracksFramesAndTheMicrophoneTap)
{
    auto mic = std::make_shared<AudioRecorder>();
    RtcEngine::shared().addLocalAudioRenderer(mic);
    testing::useSyntheticDevices(440);
    ChannelMap constraints = testing::cameraAndMicrophone(640, 360, 24);
    // The app adds the chosen camera as an optional sourceId; an unknown id falls back.
    constraints["video"] = ChannelMap{{"width", 640},
                                      {"height", 360},
                                      {"frameRate", 24},
                                      {"optional", channels::ChannelList{ChannelMap{{"sourceId", "gone"}}}}};
    auto stream = blockingWait(RtcEngine::shared().mediaDevices().getUserMedia(constraints));
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->getAudioTracks().size(), 1u);
    ASSERT_EQ(stream->getVideoTracks().size(), 1u);
    auto video = stream->getVideoTracks().front();
    auto audio = stream->getAudioTracks().front();
    EXPECT_EQ(video->kind(), "video");
    EXPECT_TRUE(video->enabled());
    EXPECT_EQ(RtcEngine::shared().localTrack(video->id()), video);
    EXPECT_EQ(RtcEngine::shared().localTrack(audio->id()), audio);

    VideoRenderer renderer;
    blockingWait(renderer.initialize());
    QSignalSpy changed(&renderer, &VideoRenderer::frameChanged);
    renderer.setSrcObject(stream);
    ASSERT_TRUE(processEventsUntil([&] { return renderer.framesReceived() >= 10; }));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(renderer.videoSize(), QSize(640, 360));
    const QImage frame = renderer.currentFrame();
    ASSERT_EQ(frame.size(), QSize(640, 360));
    EXPECT_EQ(frame.format(), QImage::Format_RGB32);
    EXPECT_EQ(qAlpha(frame.pixel(320, 180)), 255);  // the painter copies the padding byte as alpha
    EXPECT_GT(meanLuma(frame), 40);                 // the moving colour bars

    // The tap hears the tone as the call would send it: mono 48 kHz, in 20 ms
    // buffers (one Opus frame each).
    ASSERT_TRUE(processEventsUntil([&] { return mic->sampleCount() >= 9600; }));
    EXPECT_EQ(mic->sampleRate(), 48000);
    EXPECT_EQ(mic->channels(), 1);
    EXPECT_EQ(mic->chunkFrames(), 960);
    EXPECT_GT(mic->toneLevel(440, 4800), 0.2);

    // Disabled: black frames and silence, and the flow goes on.
    video->setEnabled(false);
    audio->setEnabled(false);
    const auto before = renderer.framesReceived();
    ASSERT_TRUE(processEventsUntil([&] { return renderer.framesReceived() >= before + 5; }));
    EXPECT_LT(meanLuma(renderer.currentFrame()), 5);
    mic->clear();
    ASSERT_TRUE(processEventsUntil([&] { return mic->sampleCount() >= 4800; }));
    EXPECT_LT(mic->rms(4800), 1e-6);

    video->setEnabled(true);
    audio->setEnabled(true);
    const auto again = renderer.framesReceived();
    ASSERT_TRUE(processEventsUntil([&] { return renderer.framesReceived() >= again + 5; }));
    EXPECT_GT(meanLuma(renderer.currentFrame()), 40);

    RtcEngine::shared().removeLocalAudioRenderer(mic);
    blockingWait(renderer.dispose());
    EXPECT_TRUE(renderer.currentFrame().isNull());
    blockingWait(stream->dispose());
    EXPECT_TRUE(video->ended());
    EXPECT_EQ(RtcEngine::shared().localTrack(video->id()), nullptr);
}

TEST(MediaDevices, FrameProcessorEditsEveryFrameAndCanBeRemovedWhileFramesFlow)
{
    auto stream = testing::openSyntheticStream(440);
    auto video = stream->getVideoTracks().front();
    auto audio = stream->getAudioTracks().front();
    auto painter = std::make_shared<WhitePainter>();
    EXPECT_FALSE(audio->addFrameProcessor(painter));  // audio has no frames
    ASSERT_TRUE(RtcEngine::shared().localTrack(video->id())->addFrameProcessor(painter));

    VideoRenderer renderer;
    renderer.setSrcObject(stream);
    ASSERT_TRUE(processEventsUntil([&] { return painter->frames >= 5 && renderer.framesReceived() >= 5; }));
    EXPECT_EQ(painter->lastWidth, 320);
    EXPECT_GT(meanLuma(renderer.currentFrame()), 230);

    video->removeFrameProcessor(painter);  // returns only when no frame is inside it
    const int seen = painter->frames;
    const auto before = renderer.framesReceived();
    ASSERT_TRUE(processEventsUntil([&] { return renderer.framesReceived() >= before + 5; }));
    EXPECT_EQ(painter->frames, seen);
    EXPECT_LT(meanLuma(renderer.currentFrame()), 230);

    blockingWait(stream->dispose());
    EXPECT_FALSE(video->addFrameProcessor(painter));  // ended
}

// A renderer of the camera goes while the camera's frame is still being
// worked on: its disposal returns without waiting for that frame, and the
// loop goes on turning.
TEST(MediaDevices, DisposingARendererDoesNotWaitForAFrameInTheWorks)
{
    auto stream = testing::openSyntheticStream(440);
    auto video = stream->getVideoTracks().front();
    VideoRenderer renderer;
    renderer.setSrcObject(stream);
    ASSERT_TRUE(processEventsUntil([&] { return renderer.framesReceived() >= 2; }));

    EventLoopGate gate;
    auto processor = std::make_shared<testing::GatedFrameProcessor>(gate.waiter());
    ASSERT_TRUE(RtcEngine::shared().localTrack(video->id())->addFrameProcessor(processor));
    ASSERT_TRUE(processEventsUntil([&] { return gate.reached(); }));
    blockingWait(renderer.dispose());
    EXPECT_FALSE(gate.passed()) << "the disposal waited for the frame in the works";
    gate.openAfterTicks();
    EXPECT_TRUE(processEventsUntil([&] { return gate.passed(); }));
    EXPECT_TRUE(gate.openedByLoop());
    EXPECT_EQ(renderer.framesReceived(), 0u);

    video->removeFrameProcessor(processor);
    blockingWait(stream->dispose());
}

TEST(MediaDevices, StoppingEveryTrackReleasesTheCapture)
{
    auto stream = testing::openSyntheticStream(440);
    for (const auto &track : stream->getTracks())
        track->stop();
    for (const auto &track : stream->getTracks()) {
        EXPECT_TRUE(track->ended());
        EXPECT_EQ(RtcEngine::shared().localTrack(track->id()), nullptr);
    }
    blockingWait(stream->dispose());  // completes once the pipeline is gone
}

}  // namespace
}  // namespace velmarine::rtc

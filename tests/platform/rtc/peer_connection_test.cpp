// Two peers in one process, connected over the private namespace's veth pair.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/call_fixture.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/event_loop_gate.h"

namespace velmarine::rtc {
namespace {

using testing::AudioRecorder;
using testing::CallSide;
using testing::meanLuma;
using testing::Signalling;
using velmarine::testing::blockingWait;
using velmarine::testing::EventLoopGate;
using velmarine::testing::processEventsUntil;

constexpr double kToneA = 440;
constexpr double kToneB = 880;
constexpr std::size_t kWindow = 4800;  // 100 ms
constexpr double kHeard = 0.05;        // the synthetic tone has amplitude 0.3
constexpr double kSilent = 0.01;

class WhitePainter : public VideoFrameProcessor
{
public:
    void onFrame(VideoFrame &frame) override
    {
        ++frames;
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? frame.height : frame.height / 2;
            const int width = plane == 0 ? frame.width : frame.width / 2;
            for (int y = 0; y < rows; ++y)
                std::memset(frame.planes[plane] + y * frame.strides[plane], plane == 0 ? 235 : 128, std::size_t(width));
        }
    }
    std::atomic<int> frames{0};
};

std::uint64_t decodedFrames(const std::shared_ptr<PeerConnection> &connection)
{
    const auto reports = blockingWait(connection->getStats());
    std::optional<std::int64_t> frames;
    for (const auto &report : reports) {
        if (report.type != "inbound-rtp")
            continue;
        const auto kind = report.values.find("kind");
        if (kind == report.values.end() || kind->second != channels::ChannelValue("video"))
            continue;
        if (const auto value = report.values.find("framesDecoded"); value != report.values.end())
            frames = *value->second.get<std::int64_t>();
    }
    return frames ? std::uint64_t(*frames) : 0;
}

bool framesFlow(const std::shared_ptr<CallSide> &side, std::uint64_t count = 10)
{
    const auto start = side->remoteView.framesReceived();
    const bool ok = processEventsUntil([&] { return side->remoteView.framesReceived() >= start + count; });
    if (!ok)
        ADD_FAILURE() << "frames: shown " << side->remoteView.framesReceived() << ", decoded "
                      << side->connection->framesDecoded();
    return ok;
}

bool connected(const std::shared_ptr<CallSide> &side)
{
    return processEventsUntil([&] { return side->connection->connectionState() == PeerConnectionState::Connected; },
                              std::chrono::seconds(15));
}

class PeerConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a->stream = testing::openSyntheticStream(kToneA);
        b->stream = testing::openSyntheticStream(kToneB);
        RtcEngine::shared().addPlayoutAudioRenderer(playout);
    }
    void TearDown() override
    {
        RtcEngine::shared().removePlayoutAudioRenderer(playout);
        for (const auto &side : {a, b}) {
            blockingWait(side->remoteView.dispose());
            if (side->connection)
                blockingWait(side->connection->close());
            blockingWait(side->stream->dispose());
        }
    }
    // The remote play-out mix over the last 100 ms.
    bool hears(double hz)
    {
        playout->clear();
        return processEventsUntil([&] { return playout->sampleCount() >= kWindow * 2; })
            && playout->toneLevel(hz, kWindow) > kHeard;
    }
    bool silent(double hz)
    {
        playout->clear();
        return processEventsUntil([&] { return playout->sampleCount() >= kWindow * 2; })
            && playout->toneLevel(hz, kWindow) < kSilent;
    }

    std::shared_ptr<CallSide> a = std::make_shared<CallSide>();
    std::shared_ptr<CallSide> b = std::make_shared<CallSide>();
    std::shared_ptr<AudioRecorder> playout = std::make_shared<AudioRecorder>();
};

TEST_F(PeerConnectionTest, TrickleCallCarriesPicturesAndVoicesBothWaysAndTrackControls)
{
    const auto answer = blockingWait(testing::negotiate(a, b, Signalling::Trickle));
    // The answerer attached its tracks after the offer: both m-lines send both ways.
    EXPECT_EQ(answer.sdp.count("a=sendrecv"), 2) << answer.sdp.toStdString();
    EXPECT_EQ(answer.sdp.count("a=recvonly"), 0);
    EXPECT_EQ(a->connection->signalingState(), SignalingState::Stable);
    EXPECT_EQ(b->connection->signalingState(), SignalingState::Stable);
    ASSERT_TRUE(connected(a));
    ASSERT_TRUE(connected(b));
    EXPECT_EQ(a->connectionStates.back(), PeerConnectionState::Connected);

    // One remote stream per connection, audio and video tracks in it.
    for (const auto &side : {a, b}) {
        ASSERT_EQ(side->trackEvents.size(), 2u);
        EXPECT_EQ(side->trackEvents[0].streams.at(0), side->trackEvents[1].streams.at(0));
        EXPECT_EQ(side->trackEvents[0].streams.at(0), side->connection->remoteStream());
        ASSERT_TRUE(framesFlow(side));
        EXPECT_GT(meanLuma(side->remoteView.currentFrame()), 40);
    }
    const auto decoded = decodedFrames(a->connection);
    EXPECT_GT(decoded, 0u);
    ASSERT_TRUE(processEventsUntil([&] { return decodedFrames(a->connection) > decoded + 5; }));

    // Remote voices reach the play-out tap mixed: both tones at once.
    EXPECT_TRUE(hears(kToneA));
    EXPECT_TRUE(hears(kToneB));
    EXPECT_EQ(playout->sampleRate(), 48000);
    EXPECT_EQ(playout->chunkFrames(), 960);  // mixed 20 ms at a time, one Opus frame

    // A disabled camera sends black frames and the flow goes on; a disabled
    // microphone sends silence; enabling brings both back.
    auto aVideo = a->stream->getVideoTracks().front();
    auto aAudio = a->stream->getAudioTracks().front();
    aVideo->setEnabled(false);
    aAudio->setEnabled(false);
    ASSERT_TRUE(processEventsUntil([&] { return framesFlow(b, 5) && meanLuma(b->remoteView.currentFrame()) < 20; }));
    EXPECT_TRUE(processEventsUntil([&] { return silent(kToneA); }));
    EXPECT_TRUE(hears(kToneB));
    aVideo->setEnabled(true);
    aAudio->setEnabled(true);
    EXPECT_TRUE(processEventsUntil([&] { return framesFlow(b, 5) && meanLuma(b->remoteView.currentFrame()) > 40; }));
    EXPECT_TRUE(processEventsUntil([&] { return hears(kToneA); }));

    // The host's frame processor changes what the far end sees; removing it
    // while frames flow is safe and brings the camera picture back.
    auto painter = std::make_shared<WhitePainter>();
    ASSERT_TRUE(RtcEngine::shared().localTrack(aVideo->id())->addFrameProcessor(painter));
    EXPECT_TRUE(processEventsUntil([&] { return framesFlow(b, 5) && meanLuma(b->remoteView.currentFrame()) > 200; }));
    aVideo->removeFrameProcessor(painter);
    const int processed = painter->frames;
    EXPECT_TRUE(processEventsUntil([&] { return framesFlow(b, 5) && meanLuma(b->remoteView.currentFrame()) < 200; }));
    EXPECT_EQ(painter->frames, processed);
}

TEST_F(PeerConnectionTest, GatherWaitCallAndAReconnectWithNewConnections)
{
    const auto answer = blockingWait(testing::negotiate(a, b, Signalling::GatherWait));
    // Without trickle the description itself carries the candidates.
    EXPECT_TRUE(answer.sdp.contains("a=candidate:"));
    ASSERT_TRUE(connected(a));
    ASSERT_TRUE(framesFlow(a));
    ASSERT_TRUE(framesFlow(b));

    // The far side leaves and comes back: both make new connections (a
    // webrtcbin is never renegotiated with a fresh remote) and media flows again.
    // The engine tears the connection down on its own thread while the UI loop
    // goes on: the teardown waits behind a job of ours that lasts until the loop has turned.
    auto oldA = a->connection;
    EventLoopGate gate;
    RtcEngine::shared().tearDown(gate.waiter(), [] {});
    ASSERT_TRUE(processEventsUntil([&] { return gate.reached(); }));
    gate.openAfterTicks();
    blockingWait(b->connection->close());
    EXPECT_TRUE(gate.openedByLoop()) << "closing held the UI thread until the engine's teardown was done";
    EXPECT_EQ(b->connection->connectionState(), PeerConnectionState::Closed);
    EXPECT_THROW(blockingWait(b->connection->createOffer()), std::runtime_error);
    blockingWait(oldA->close());
    blockingWait(testing::negotiate(b, a, Signalling::Trickle));  // roles swapped this time
    EXPECT_NE(a->connection, oldA);
    ASSERT_TRUE(connected(a));
    ASSERT_TRUE(framesFlow(a));
    ASSERT_TRUE(framesFlow(b));
    EXPECT_GT(decodedFrames(b->connection), 0u);
    EXPECT_TRUE(hears(kToneA));
}

// Closing a connection while its camera's frame is still in the works (a slow
// effect on the picture): the close goes on without waiting for that frame,
// and the loop turns until the frame is through.
TEST_F(PeerConnectionTest, ClosingDoesNotWaitForAFrameInTheWorks)
{
    blockingWait(testing::negotiate(a, b, Signalling::Trickle));
    ASSERT_TRUE(connected(b));
    EventLoopGate gate;
    auto held = std::make_shared<testing::GatedFrameProcessor>(gate.waiter());
    auto video = b->stream->getVideoTracks().front();
    ASSERT_TRUE(RtcEngine::shared().localTrack(video->id())->addFrameProcessor(held));
    ASSERT_TRUE(processEventsUntil([&] { return gate.reached(); }));
    auto closing = b->connection->close();
    EXPECT_FALSE(gate.passed()) << "closing waited for the frame in the works";
    gate.openAfterTicks();
    blockingWait(std::move(closing));
    ASSERT_TRUE(processEventsUntil([&] { return gate.passed(); }));
    EXPECT_TRUE(gate.openedByLoop());
    video->removeFrameProcessor(held);
}

TEST(PeerConnectionErrors, BadInputFailsClearly)
{
    testing::useSyntheticDevices();
    auto connection = blockingWait(RtcEngine::shared().createPeerConnection(testing::callConfiguration()));
    EXPECT_THROW(blockingWait(connection->setRemoteDescription({"offer", "not sdp"})), std::runtime_error);
    EXPECT_THROW(blockingWait(connection->setRemoteDescription({"bogus", "v=0\r\n"})), std::runtime_error);
    // An answer without an offer of our own is refused by the engine, not ignored.
    const auto offer = blockingWait(connection->createOffer(testing::receiveConstraints()));
    EXPECT_THROW(blockingWait(connection->setRemoteDescription({"answer", offer.sdp})), std::runtime_error);
    // A candidate before the remote description is kept; an empty one is ignored.
    blockingWait(connection->addCandidate(
        {"candidate:1 1 UDP 2015363327 10.77.0.1 40000 typ host", QString("video0"), std::nullopt}));
    blockingWait(connection->addCandidate({"", std::nullopt, std::nullopt}));
    blockingWait(connection->close());
    blockingWait(connection->close());  // twice is fine
    EXPECT_THROW(blockingWait(connection->addCandidate({"candidate:x", std::nullopt, 0})), std::runtime_error);
}

}  // namespace
}  // namespace velmarine::rtc

// The engine's orderly end in the middle of a call: two peers connected over
// the private namespace's veth pair, pictures and voices flowing both ways,
// then shutdown(). A shutdown is final for the process, so this binary holds
// this one test; its clean exit afterwards is part of what it checks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/call_fixture.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc {
namespace {

using testing::AudioRecorder;
using testing::CallSide;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;
using velmarine::testing::runEventLoopFor;

// How many of the process's threads carry each name (the kernel keeps the first 15 characters).
std::map<QString, int> threadNames()
{
    std::map<QString, int> names;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            ++names[QString::fromUtf8(comm.readAll()).trimmed()];
    }
    return names;
}

// Runs the task to its end without the event loop; false when it had to wait.
QCoro::Task<> markWhenDone(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

bool finishesAtOnce(QCoro::Task<> task)
{
    auto done = std::make_shared<bool>(false);
    auto running = markWhenDone(std::move(task), done);
    return *done;
}

struct Flow
{
    std::uint64_t localFrames = 0;
    std::uint64_t remoteFrames = 0;
    std::size_t micSamples = 0;
    std::size_t playoutSamples = 0;
    std::size_t stateChanges = 0;  // connection states the app was told
    bool operator==(const Flow &) const = default;
};

TEST(EngineShutdown, InTheMiddleOfACallEndsEveryThreadAndCallbackAndRefusesNewWork)
{
    RtcEngine &engine = RtcEngine::shared();
    auto a = std::make_shared<CallSide>();
    auto b = std::make_shared<CallSide>();
    a->stream = testing::openSyntheticStream(440);
    b->stream = testing::openSyntheticStream(880);
    auto mic = std::make_shared<AudioRecorder>();
    auto playout = std::make_shared<AudioRecorder>();
    engine.addLocalAudioRenderer(mic);
    engine.addPlayoutAudioRenderer(playout);
    VideoRenderer localView;
    localView.setSrcObject(a->stream);

    blockingWait(testing::negotiate(a, b, testing::Signalling::Trickle));
    const auto flow = [&] {
        return Flow{localView.framesReceived(), a->remoteView.framesReceived() + b->remoteView.framesReceived(),
                    mic->sampleCount(), playout->sampleCount(),
                    a->connectionStates.size() + b->connectionStates.size()};
    };
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const Flow now = flow();
            return now.localFrames > 5 && a->remoteView.framesReceived() > 5 && b->remoteView.framesReceived() > 5
                && now.micSamples > 4800 && now.playoutSamples > 4800;
        },
        std::chrono::seconds(20)));
    const auto threadsInCall = threadNames();
    for (const char *engineThread : {"rtc-worker", "rtc-devices", "rtc-audio-mixer"})
        EXPECT_EQ(threadsInCall.count(QString::fromLatin1(engineThread)), 1u) << engineThread;

    engine.shutdown();
    EXPECT_TRUE(engine.isShutDown());

    // The engine's own threads are joined, and the pipelines' streaming
    // threads (a sample of names from each kind of pipeline) have ended.
    const auto threadsAfter = threadNames();
    for (const char *gone : {"rtc-worker", "rtc-devices", "rtc-audio-mixer"})
        EXPECT_EQ(threadsAfter.count(QString::fromLatin1(gone)), 0u) << gone;
    EXPECT_LT(threadsAfter.size(), threadsInCall.size());

    // Nothing flows and nothing calls back any more, even with the event loop running.
    const Flow atShutdown = flow();
    bool posted = false;
    RtcEngine::postToUi([&] { posted = true; });
    runEventLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(flow(), atShutdown);
    EXPECT_FALSE(posted);

    // New work fails at once with a clear message.
    const auto refused = [](auto task) {
        try {
            blockingWait(std::move(task));
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("succeeded");
    };
    EXPECT_EQ(refused(engine.mediaDevices().enumerateDevices()), "the media engine has shut down");
    EXPECT_EQ(refused(engine.mediaDevices().getUserMedia(testing::cameraAndMicrophone())),
              "the media engine has shut down");
    EXPECT_EQ(refused(engine.createPeerConnection({})), "the media engine has shut down");

    // What the app still holds lets go without waiting for a thread or the event loop.
    for (const auto &side : {a, b}) {
        EXPECT_TRUE(finishesAtOnce(side->connection->close()));
        EXPECT_TRUE(finishesAtOnce(side->remoteView.dispose()));
        EXPECT_TRUE(finishesAtOnce(side->stream->dispose()));
    }
    EXPECT_EQ(engine.localTrackCount(), 0u);
    localView.setSrcObject(nullptr);
    engine.removeLocalAudioRenderer(mic);
    engine.removePlayoutAudioRenderer(playout);
    engine.shutdown();  // a second one changes nothing
}

}  // namespace
}  // namespace velmarine::rtc

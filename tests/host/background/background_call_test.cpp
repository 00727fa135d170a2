// End to end in one process, inside a private network namespace: the host's
// background channel puts the processor on the camera track of a call, and
// the far side's picture loses the detail of its background while the
// person keeps it. The synthetic camera shows moving colour bars, which no
// model would take for a person: the person is the frame's left half.
#include <gtest/gtest.h>

#include <QImage>

#include <opencv2/core.hpp>

#include "host/background/background_channel.h"
#include "host/background/background_processor.h"
#include "platform/channels/binary_messenger.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/call_fixture.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc {
namespace {

using channels::ChannelMap;
using channels::MethodResponse;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

// Mean squared Laplacian of the grey values inside the box: fine detail.
double detail(const QImage &frame, const QRect &box)
{
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    int count = 0;
    for (int y = box.top() + 1; y < box.bottom(); ++y) {
        const uchar *above = grey.constScanLine(y - 1);
        const uchar *row = grey.constScanLine(y);
        const uchar *below = grey.constScanLine(y + 1);
        for (int x = box.left() + 1; x < box.right(); ++x) {
            const double l = above[x] + below[x] + row[x - 1] + row[x + 1] - 4.0 * row[x];
            sum += l * l;
            ++count;
        }
    }
    return count ? sum / count : 0;
}

struct Detail
{
    double person = 0;
    double background = 0;
};

// Averaged over 24 frames a tenth of a second apart: the bars move some
// 300 px meanwhile, so each half sees every kind of bar edge.
Detail detailSeen(testing::CallSide &side)
{
    Detail total;
    constexpr int kFrames = 24;
    for (int i = 0; i < kFrames; ++i) {
        const auto before = side.remoteView.framesReceived();
        EXPECT_TRUE(processEventsUntil([&] { return side.remoteView.framesReceived() > before + 2; }));
        const QImage frame = side.remoteView.currentFrame();
        const int w = frame.width(), h = frame.height();
        // The colour bars only (the moving noise block below them would
        // outweigh everything), away from the mask's soft edge in the middle.
        const int bars = h * 6 / 10;
        total.person += detail(frame, QRect(0, 0, w / 2 - w / 10, bars));
        total.background += detail(frame, QRect(w / 2 + w / 10, 0, w / 2 - w / 10, bars));
    }
    return {total.person / kFrames, total.background / kFrames};
}

TEST(BackgroundCall, TheFarSideSeesTheBackgroundBlurredAndThePersonSharp)
{
    testing::useSyntheticDevices();
    auto a = std::make_shared<testing::CallSide>();
    auto b = std::make_shared<testing::CallSide>();
    a->stream = testing::openSyntheticStream(440, 640, 480);
    b->stream = testing::openSyntheticStream(880, 640, 480);
    blockingWait(testing::negotiate(a, b, testing::Signalling::Trickle));
    ASSERT_TRUE(processEventsUntil([&] { return b->connection->connectionState() == PeerConnectionState::Connected; },
                                   std::chrono::seconds(15)));

    const Detail plain = detailSeen(*b);
    ASSERT_GT(plain.background, 0);

    channels::BinaryMessenger messenger;
    auto processor = std::make_shared<host::BackgroundProcessor>([](const cv::Mat &upright) {
        cv::Mat mask = cv::Mat::zeros(upright.size(), CV_8UC1);
        mask(cv::Rect(0, 0, upright.cols / 2, upright.rows)) = 255;
        return mask;
    });
    auto channel = host::BackgroundChannel::create(
        &messenger, processor, [](const QString &id) { return RtcEngine::shared().localTrack(id); });
    channels::MethodChannel caller(&messenger, QString::fromLatin1(host::BackgroundChannel::kChannelName));
    std::optional<MethodResponse> answer;
    ChannelMap arguments;
    arguments["trackId"] = a->stream->getVideoTracks().front()->id();
    arguments["blur"] = 2;
    caller.invokeMethod(QStringLiteral("set"), arguments, [&](MethodResponse r) { answer = r; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(*answer, MethodResponse::success(true));
    // Past the frames in flight and the first frames without a mask.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(1500));

    const Detail blurred = detailSeen(*b);
    std::printf("detail before: person %.1f background %.1f; after: person %.1f background %.1f\n", plain.person,
                plain.background, blurred.person, blurred.background);
    EXPECT_LT(blurred.background, plain.background / 10) << "the background's detail is blurred away";
    // The encoder's quality drifts between the phases, by up to three times
    // here; the blur takes the background's detail down thirty times or more.
    EXPECT_GT(blurred.person, plain.person / 5) << "the person stays sharp";
    EXPECT_GT(blurred.person, blurred.background * 10);

    // "stop" gives the far side the camera's own picture again.
    answer.reset();
    caller.invokeMethod(QStringLiteral("stop"), {}, [&](MethodResponse r) { answer = r; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    processEventsUntil([] { return false; }, std::chrono::milliseconds(1000));
    EXPECT_GT(detailSeen(*b).background, blurred.background * 5);

    for (const auto &side : {a, b}) {
        blockingWait(side->remoteView.dispose());
        blockingWait(side->connection->close());
        blockingWait(side->stream->dispose());
    }
}

}  // namespace
}  // namespace velmarine::rtc

// The local camera and microphone on the engine's synthetic devices: which of
// overlapping opens and stops may start the call, the call ending before the
// devices close, and the own card taking the name at the panel the session
// has when the stream comes up. The session around it is a small fake.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/core/studio_model.h"
#include "app/session/media/local_media.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::session {
namespace {

using testing::blockingWait;
using testing::processEventsUntil;

// Records, for every call end it is asked for, whether the stream was still open.
class FakeSession final : public LocalMedia::Session
{
public:
    int ownSlot() const override { return slot; }
    QCoro::Task<> leaveCall() override
    {
        leavesWithStream.push_back(media && media->stream() != nullptr);
        co_return;
    }

    int slot = 0;
    LocalMedia *media = nullptr;
    std::vector<bool> leavesWithStream;
};

class LocalMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rtc::testing::useSyntheticDevices();
        tracksBefore = rtc::RtcEngine::shared().localTrackCount();
        session.media = &media;
    }

    void TearDown() override
    {
        blockingWait(media.stop());
        EXPECT_TRUE(processEventsUntil([&] { return liveTracks() == 0; })) << liveTracks() << " tracks open";
    }

    std::size_t liveTracks() const { return rtc::RtcEngine::shared().localTrackCount() - tracksBefore; }

    QTemporaryDir dir;
    core::StudioModel model{dir.filePath(QStringLiteral("preferences.json"))};
    FakeSession session;
    LocalMedia media{model, session, dir.filePath(QStringLiteral("preferences.json"))};
    std::size_t tracksBefore = 0;
};

// Each open answers whether its caller starts the call: exactly one may, and
// none once a stop came after it.
TEST_F(LocalMediaTest, OnlyTheOpenThatBroughtTheStreamUpAndStillHoldsStartsTheCall)
{
    enum class Press { open, stop };
    struct Case
    {
        const char *name;
        std::vector<Press> presses;
        std::vector<std::optional<bool>> answers;  // per press; none for a stop
        bool streamUp;
    };
    const std::vector<Case> cases = {
        {"open twice", {Press::open, Press::open}, {true, false}, true},
        {"open, stop", {Press::open, Press::stop}, {false, std::nullopt}, false},
        {"open, stop, open", {Press::open, Press::stop, Press::open}, {false, std::nullopt, true}, true},
        {"stop, open", {Press::stop, Press::open}, {std::nullopt, true}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QCoro::Task<bool>> opens;
        std::vector<QCoro::Task<>> stops;
        for (const Press press : c.presses) {
            if (press == Press::open)
                opens.push_back(media.open());
            else
                stops.push_back(media.stop());
        }
        std::vector<std::optional<bool>> answers;
        auto open = opens.begin();
        for (const Press press : c.presses) {
            if (press == Press::open)
                answers.push_back(blockingWait(std::move(*open++)));
            else
                answers.push_back(std::nullopt);
        }
        for (auto &stop : stops)
            blockingWait(std::move(stop));
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(media.stream() != nullptr, c.streamUp);
        EXPECT_EQ(model.cameraOn(), c.streamUp);
        EXPECT_EQ(media.view() != nullptr, c.streamUp);
        blockingWait(media.stop());
        EXPECT_TRUE(processEventsUntil([&] { return liveTracks() == 0; }));
    }
}

TEST_F(LocalMediaTest, AStopEndsTheCallBeforeTheDevicesClose)
{
    ASSERT_TRUE(blockingWait(media.open()));
    ASSERT_EQ(liveTracks(), 2u);
    session.leavesWithStream.clear();
    blockingWait(media.stop());
    EXPECT_EQ(session.leavesWithStream, std::vector<bool>{true});
    EXPECT_FALSE(media.stream());
    EXPECT_FALSE(model.cameraOn());
}

TEST_F(LocalMediaTest, TheOwnCardTakesTheNameAtThePanelOfTheMomentTheStreamComesUp)
{
    QCoro::Task<bool> opening = media.open();
    session.slot = 1;  // a join moved the own panel while the devices opened
    ASSERT_TRUE(blockingWait(std::move(opening)));
    EXPECT_EQ(model.stage().speakers().at(1).name(), model.settings().myName());
}

// The More sheet lists the cameras before any camera was started: the list is
// made as the media is, without opening a device.
TEST_F(LocalMediaTest, ListsTheCamerasBeforeTheFirstOpen)
{
    LocalMedia fresh{model, session, dir.filePath(QStringLiteral("preferences.json"))};
    ASSERT_TRUE(processEventsUntil([&] { return !fresh.cameras().isEmpty(); }));
    EXPECT_EQ(fresh.cameras().front().deviceId, QString::fromLatin1(rtc::MediaDevices::kSyntheticCameraId));
    EXPECT_FALSE(fresh.stream());
    EXPECT_FALSE(model.cameraOn());
    EXPECT_EQ(liveTracks(), 0u);
}

}  // namespace
}  // namespace velmarine::session

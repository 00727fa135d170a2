// Closing the window while recordings are busy: the close waits for the save,
// at most for the bound.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/start/recording_quit_guard.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::start {
namespace {

using namespace std::chrono_literals;
using testing::processEventsUntil;

TEST(RecordingQuitGuardTest, TheCloseWaitsForTheSaveAtMostTheBound)
{
    struct Case
    {
        const char *name;
        bool running;
        bool saveEnds;  // the save ends while the close is held
        std::chrono::milliseconds bound;
    };
    // A close within the test's 10 s wait, with a bound of 30 s, came from the save.
    const std::vector<Case> cases{
        {"nothing recorded", false, false, RecordingQuitGuard::kDefaultBound},
        {"recording, saved", true, true, RecordingQuitGuard::kDefaultBound},
        {"recording, the recorder never answers", true, false, 300ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRecordingActions recording;
        recording.running = c.running;
        QWidget window;
        window.show();
        auto *guard = new RecordingQuitGuard(&window, &recording, c.bound);

        EXPECT_EQ(window.close(), !c.running);
        EXPECT_EQ(guard->holding(), c.running);
        EXPECT_EQ(window.isVisible(), c.running) << "held back while the recording is saved";
        EXPECT_EQ(recording.quitStops, c.running ? 1 : 0);
        if (c.saveEnds)
            recording.saving = false;
        ASSERT_TRUE(processEventsUntil([&] { return !window.isVisible(); }, 10s));
        EXPECT_FALSE(guard->holding());
        EXPECT_EQ(recording.quitStops, c.running ? 1 : 0) << "one stop, however long the save";
    }
}

TEST(RecordingQuitGuardTest, WithoutItsRecordingsTheWindowCloses)
{
    QWidget window;
    window.show();
    {
        FakeRecordingActions recording;
        recording.running = true;
        new RecordingQuitGuard(&window, &recording);
    }
    EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace velmarine::start

// Automatic scrolling on a clock the test moves: the step, the fractional
// offset, the end of the list, and the restart on every notification.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "app/core/stage_layout.h"
#include "app/prompter/auto_scroller.h"
#include "app/prompter/scroll_position.h"
#include "app/prompter/teleprompter.h"
#include "platform/util/monotonic_clock.h"

using namespace velmarine::prompter;
using namespace std::chrono_literals;

namespace {

// A list of a given length; records the jumps.
class ListPosition final : public ScrollPosition
{
public:
    double offset() const override { return position; }
    double maxExtent() const override { return extent; }
    void jumpTo(double to) override
    {
        position = to;
        ++jumps;
    }

    double position = 0;
    double extent = 0;
    int jumps = 0;
};

class AutoScrollerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&prompter, &Teleprompter::changed, &scroller, &AutoScroller::sync);
        prompter.toggleTeleprompter();
        prompter.toggleAutoScroll();  // start now, without the countdown
        ASSERT_TRUE(prompter.autoScrolling());
    }

    void advance(std::chrono::milliseconds by)
    {
        clock->advance(by);
        QCoreApplication::processEvents();
    }

    velmarine::core::StageLayout stage;
    std::shared_ptr<velmarine::util::FakeClock> clock = std::make_shared<velmarine::util::FakeClock>();
    Teleprompter prompter{stage, clock};
    ListPosition list;
    AutoScroller scroller{prompter, list};
};

TEST_F(AutoScrollerTest, StepsAFractionOfAPixelEvery50Ms)
{
    list.extent = 1000;
    for (int tick = 1; tick <= 10; ++tick) {
        advance(49ms);
        EXPECT_EQ(list.jumps, tick - 1);
        advance(1ms);
        EXPECT_NEAR(list.position, 1.9 * tick, 1e-9);
    }
}

// The step that would reach the end is not taken: scrolling switches itself
// off and the timer stops.
TEST_F(AutoScrollerTest, StopsItselfAtTheEnd)
{
    list.extent = 4;
    advance(50ms);
    advance(50ms);
    EXPECT_NEAR(list.position, 3.8, 1e-9);
    EXPECT_TRUE(prompter.autoScrolling());
    advance(50ms);
    EXPECT_FALSE(prompter.autoScrolling());
    EXPECT_NEAR(list.position, 3.8, 1e-9);
    EXPECT_FALSE(scroller.isRunning());
    advance(500ms);
    EXPECT_EQ(list.jumps, 2);

    // Started again at the end: off again on the next tick.
    prompter.toggleAutoScroll();
    advance(50ms);
    EXPECT_FALSE(prompter.autoScrolling());
    EXPECT_EQ(list.jumps, 2);
}

TEST_F(AutoScrollerTest, AListThatFitsStopsOnTheFirstTick)
{
    list.extent = 0;
    advance(50ms);
    EXPECT_FALSE(prompter.autoScrolling());
    EXPECT_EQ(list.jumps, 0);
}

TEST_F(AutoScrollerTest, ANotificationRestartsTheIntervalAndKeepsTheOffset)
{
    list.extent = 1000;
    advance(50ms);
    advance(40ms);
    prompter.jumpToLine(1);  // any notification
    advance(40ms);
    EXPECT_EQ(list.jumps, 1) << "the interval started over";
    advance(10ms);
    EXPECT_EQ(list.jumps, 2);
    EXPECT_NEAR(list.position, 3.8, 1e-9);

    prompter.toggleTeleprompter();
    EXPECT_FALSE(scroller.isRunning()) << "hidden: no scrolling";
}

}  // namespace

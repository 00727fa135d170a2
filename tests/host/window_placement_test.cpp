// Where the main window opens: the last place when it still fits a screen, or
// a fresh one that fits the screen it opens on.
#include <gtest/gtest.h>

#include "host/window_placement.h"

namespace velmarine::host {
namespace {

TEST(WindowPlacement, FreshPlacesFitTheScreen)
{
    struct Case
    {
        const char *name;
        QRect primary;
        WindowPlacement expected;
    };
    const std::vector<Case> cases{
        // 1280x800 with a 32 px panel: 1280x820 would not fit, so it fills the screen.
        {"small laptop", QRect(0, 32, 1280, 768), {QRect(0, 32, 1280, 768), true}},
        {"just too low", QRect(0, 0, 1600, 899), {QRect(160, 49, 1280, 800), true}},
        // 1920x1080 with a panel: centred, most of the screen, not a small corner.
        {"full HD", QRect(0, 0, 1920, 1050), {QRect(144, 79, 1632, 892), false}},
        {"second screen to the right", QRect(1920, 0, 2560, 1440), {QRect(2112, 108, 2176, 1224), false}},
        {"no screen", QRect(), {QRect(0, 0, 1280, 800), false}},
    };
    for (const Case &c : cases) {
        const WindowPlacement got = initialWindowPlacement(std::nullopt, {c.primary}, c.primary);
        EXPECT_EQ(got.geometry, c.expected.geometry) << c.name;
        EXPECT_EQ(got.maximized, c.expected.maximized) << c.name;
        if (c.primary.isValid())
            EXPECT_TRUE(c.primary.contains(got.geometry)) << c.name;
    }
}

TEST(WindowPlacement, TheLastPlaceIsKeptWhileItFitsAScreen)
{
    const QRect left(0, 0, 1920, 1050);
    const QRect right(1920, 0, 1280, 800);
    const QList<QRect> screens{left, right};
    struct Case
    {
        const char *name;
        WindowPlacement saved;
        WindowPlacement expected;
    };
    const std::vector<Case> cases{
        {"as it was", {QRect(100, 80, 1400, 900), false}, {QRect(100, 80, 1400, 900), false}},
        {"maximized stays maximized", {QRect(100, 80, 1400, 900), true}, {QRect(100, 80, 1400, 900), true}},
        {"on the second screen", {QRect(2000, 40, 1000, 700), false}, {QRect(2000, 40, 1000, 700), false}},
        // Larger than the screen it is on now: shrunk to it and moved onto it.
        {"too large for its screen", {QRect(2000, 40, 1600, 1000), false}, {QRect(1920, 0, 1280, 800), false}},
        {"partly off the edge", {QRect(1200, 600, 1000, 700), false}, {QRect(920, 350, 1000, 700), false}},
        // Its title strip on no screen (a screen that has gone): a fresh place.
        {"screen gone", {QRect(4000, 100, 1000, 700), false}, {QRect(144, 79, 1632, 892), false}},
        {"title bar above every screen", {QRect(100, -300, 1000, 700), false}, {QRect(144, 79, 1632, 892), false}},
        {"empty", {QRect(100, 100, 0, 0), false}, {QRect(144, 79, 1632, 892), false}},
    };
    for (const Case &c : cases) {
        const WindowPlacement got = initialWindowPlacement(c.saved, screens, left);
        EXPECT_EQ(got.geometry, c.expected.geometry) << c.name;
        EXPECT_EQ(got.maximized, c.expected.maximized) << c.name;
    }
}

}  // namespace
}  // namespace velmarine::host

// The chosen background on the stage: a panel without video shows it under
// the speaker's initials, and the stage keeps one background object per mode
// so it repaints exactly when the choice changes.
#include "app/core/stage_background.h"
#include "app/looks/backgrounds/background_catalogue.h"
#include "tests/app/looks/looks_stage_fixture.h"

using namespace velmarine;
using velmarine::testing::colourDistance;
using Mode = looks::VirtualBackgroundMode;

namespace {

class StageBackgroundTest : public velmarine::testing::LooksStageFixture
{
protected:
    // One panel, its person present with the camera off: the background shows.
    void showCameraOff()
    {
        showStage(1, [](int) -> core::VideoViewSource * { return nullptr; });
    }

    // Whether a colour lies within `tolerance` somewhere in the column's band
    // of heights (fractions of the capture).
    static bool columnHas(const QImage &image, double fx, double from, double to, QRgb colour, int tolerance)
    {
        const int x = int(fx * image.width());
        for (int y = int(from * image.height()); y < int(to * image.height()); ++y) {
            if (colourDistance(image.pixelColor(x, y), QColor::fromRgb(colour)) <= tolerance)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(StageBackgroundTest, OneBackgroundObjectPerModeWithItsGradient)
{
    const core::StageBackground *plain = &stageLooks->background(*model);
    EXPECT_EQ(plain->gradientColors(), looks::backgroundGradientColors(Mode::none));
    stageLooks->model().selectBackground(Mode::newsDesk);
    const core::StageBackground *news = &stageLooks->background(*model);
    EXPECT_NE(news, plain);
    EXPECT_EQ(news->gradientColors(), looks::backgroundGradientColors(Mode::newsDesk));
    // A slider step leaves the background as it was: the stage keeps its picture.
    stageLooks->model().updateLook({.brightness = 0.1});
    EXPECT_EQ(&stageLooks->background(*model), news);
    stageLooks->model().selectBackground(Mode::none);
    EXPECT_EQ(&stageLooks->background(*model), plain);
}

TEST_F(StageBackgroundTest, APanelWithoutVideoShowsTheChosenBackground)
{
    showCameraOff();
    const QImage plain = capture();
    // The plain look's gradient: nothing of the news desk's dark desk or red edge.
    EXPECT_FALSE(columnHas(plain, 0.15, 0.78, 0.84, 0xDC2626, 6));

    stageLooks->model().selectBackground(Mode::newsDesk);
    const QImage news = capture();
    EXPECT_TRUE(columnHas(news, 0.15, 0.78, 0.84, 0xDC2626, 4));
    EXPECT_LE(colourDistance(news.pixelColor(int(0.15 * news.width()), int(0.9 * news.height())), QColor(0x0F172A)), 3);

    // A picture replaces the scene; the filter applies to it as to video.
    stageLooks->model().selectBackground(Mode::photoNavyStage);
    const QImage photo = capture();
    EXPECT_FALSE(columnHas(photo, 0.15, 0.78, 0.84, 0xDC2626, 6));
    const QColor curtain = photo.pixelColor(int(0.15 * photo.width()), int(0.4 * photo.height()));
    EXPECT_GT(curtain.blue(), curtain.red() + 20);  // navy
    stageLooks->model().updateLook({.brightness = 0.3});
    const QColor brighter = capture().pixelColor(int(0.15 * photo.width()), int(0.4 * photo.height()));
    EXPECT_GT(brighter.lightness(), curtain.lightness() + 10);
}

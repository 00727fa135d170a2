#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/app_theme.h"
#include "platform/util/monotonic_clock.h"
#include "tests/support/blocking_wait.h"

using namespace std::chrono_literals;
using velmarine::ui::AppPalette;
using velmarine::ui::AppTheme;
using velmarine::ui::buildAppTheme;
using velmarine::ui::lerpColor;
using velmarine::util::FakeClock;

namespace {

QRgb rgba(const QColor &c)
{
    return c.rgba();
}

struct ColourCase
{
    const char *role;
    QColor AppPalette::*field;
    QRgb light;
    QRgb dark;
};

TEST(AppPaletteTest, EveryRoleHasItsLightAndDarkValue)
{
    const ColourCase cases[] = {
        {"surface", &AppPalette::surface, 0x94FFFFFF, 0x0FFFFFFF},
        {"border", &AppPalette::border, 0xE6FFFFFF, 0x1FFFFFFF},
        {"controlBarFill", &AppPalette::controlBarFill, 0x80FFFFFF, 0xB3090B10},
        {"topBarFill", &AppPalette::topBarFill, 0x70FFFFFF, 0x00000000},
        {"text", &AppPalette::text, 0xFF232645, 0xFFF5F6FA},
        {"mutedText", &AppPalette::mutedText, 0xFF575D82, 0xFF9AA0B8},
        {"accent", &AppPalette::accent, 0xFF4338CA, 0xFF7DE8FF},
        {"shadow", &AppPalette::shadow, 0x2A7880D6, 0x80000000},
        {"fieldFill", &AppPalette::fieldFill, 0xE6FFFFFF, 0x33000000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rgba(AppPalette::light().*c.field), c.light) << c.role;
        EXPECT_EQ(rgba(AppPalette::dark().*c.field), c.dark) << c.role;
    }
    EXPECT_FALSE(AppPalette::light().isDark);
    EXPECT_TRUE(AppPalette::dark().isDark);

    const std::vector<QRgb> lightBackdrop{0xFFA2ACFF, 0xFFBCB9FF, 0xFFDFE7FF, 0xFFF4F6FF, 0xFFC3C1FF};
    const std::vector<QRgb> darkBackdrop{0xFF2A2E40, 0xFF171A25, 0xFF0C0E14};
    std::vector<QRgb> light, dark;
    for (const auto &c : AppPalette::light().backdropColors)
        light.push_back(c.rgba());
    for (const auto &c : AppPalette::dark().backdropColors)
        dark.push_back(c.rgba());
    EXPECT_EQ(light, lightBackdrop);
    EXPECT_EQ(dark, darkBackdrop);
}

TEST(AppPaletteTest, WidgetOutsideAnyThemeGetsTheLightPalette)
{
    QWidget orphan;
    QWidget child(&orphan);
    EXPECT_EQ(AppPalette::of(&child), AppPalette::light());
    EXPECT_EQ(AppPalette::of(nullptr), AppPalette::light());

    // A theme that goes away leaves its tree on the light palette, not on a dead theme.
    auto theme = std::make_unique<AppTheme>(true);
    theme->install(&orphan);
    EXPECT_EQ(AppPalette::of(&child), AppPalette::dark());
    theme.reset();
    EXPECT_EQ(AppPalette::of(&child), AppPalette::light());
}

TEST(AppPaletteTest, NearestInstalledThemeWins)
{
    // The sign-in screen keeps the dark theme inside a light app.
    QWidget root;
    QWidget signIn(&root);
    QWidget field(&signIn);
    AppTheme app(false);
    AppTheme alwaysDark(true);
    app.install(&root);
    alwaysDark.install(&signIn);
    EXPECT_EQ(AppPalette::of(&root), AppPalette::light());
    EXPECT_EQ(AppPalette::of(&field), AppPalette::dark());
    EXPECT_EQ(field.palette().color(QPalette::Text).rgba(), 0xFFF5F6FAu);
}

TEST(AppPaletteTest, InterpolationEndsAreTheThemesAndTheMiddleMixes)
{
    const auto &light = AppPalette::light();
    const auto &dark = AppPalette::dark();
    EXPECT_EQ(AppPalette::lerp(light, dark, 0.0), light);
    EXPECT_EQ(AppPalette::lerp(light, dark, -3.0), light);
    EXPECT_EQ(AppPalette::lerp(light, dark, 1.0), dark);
    EXPECT_EQ(AppPalette::lerp(light, dark, 7.0), dark);
    EXPECT_EQ(AppPalette::lerp(light, dark, std::nan("")), light);

    const auto middle = AppPalette::lerp(light, dark, 0.5);
    EXPECT_EQ(rgba(middle.text), rgba(lerpColor(light.text, dark.text, 0.5)));
    // 5 and 3 stops meet on the 5 shared positions; top and bottom mix the end stops.
    ASSERT_EQ(middle.backdropColors.size(), 5);
    EXPECT_EQ(rgba(middle.backdropColors.front()),
              rgba(lerpColor(light.backdropColors.front(), dark.backdropColors.front(), 0.5)));
    EXPECT_EQ(rgba(middle.backdropColors.back()),
              rgba(lerpColor(light.backdropColors.back(), dark.backdropColors.back(), 0.5)));
}

TEST(AppThemeTest, SwitchInterpolatesOver200msOnTheInjectedClock)
{
    auto clock = std::make_shared<FakeClock>();
    AppTheme theme(false, clock);
    QWidget root;
    theme.install(&root);
    QSignalSpy changed(&theme, &AppTheme::changed);

    theme.setDarkMode(true);
    EXPECT_TRUE(theme.darkMode());
    EXPECT_TRUE(theme.isSwitching());
    EXPECT_EQ(theme.palette(), AppPalette::light()) << "nothing moves before the clock does";

    clock->advance(100ms);
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return changed.count() >= 1; }));
    EXPECT_EQ(theme.palette(), AppPalette::lerp(AppPalette::light(), AppPalette::dark(), 0.5));
    EXPECT_EQ(AppPalette::of(&root), theme.palette());

    // Switching back half-way starts from the colours on screen.
    const AppPalette halfWay = theme.palette();
    theme.setDarkMode(false);
    clock->advance(50ms);
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return changed.count() >= 2; }));
    EXPECT_EQ(theme.palette(), AppPalette::lerp(halfWay, AppPalette::light(), 0.25));

    clock->advance(500ms);
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return !theme.isSwitching(); }));
    EXPECT_EQ(theme.palette(), AppPalette::light());
    EXPECT_EQ(root.palette().color(QPalette::Text).rgba(), 0xFF232645u);
}

TEST(AppThemeTest, SettingTheSameModeDoesNotAnimate)
{
    auto clock = std::make_shared<FakeClock>();
    AppTheme theme(true, clock);
    theme.setDarkMode(true);
    EXPECT_FALSE(theme.isSwitching());
    theme.jumpTo(false);
    EXPECT_EQ(theme.palette(), AppPalette::light());
}

TEST(AppThemeTest, BuildAppThemePicksThePaletteAndASeededScheme)
{
    const auto light = buildAppTheme(false);
    const auto dark = buildAppTheme(true);
    EXPECT_EQ(light.palette, AppPalette::light());
    EXPECT_EQ(dark.palette, AppPalette::dark());
    const QColor seed = QColor::fromRgba(velmarine::ui::kThemeSeedColor);
    EXPECT_NEAR(light.scheme.primary.hslHueF(), seed.hslHueF(), 0.01);
    EXPECT_GT(dark.scheme.primary.lightnessF(), light.scheme.primary.lightnessF());
    EXPECT_EQ(light.widgetPalette.color(QPalette::Text), AppPalette::light().text);
    EXPECT_EQ(dark.widgetPalette.color(QPalette::Base), AppPalette::dark().fieldFill);
}

}  // namespace

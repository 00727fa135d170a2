/*
 * Checks that both colour themes stay legible, that a widget finds the palette of the closest
 * theme installed above it, and that a theme switch blends from one palette to the other over
 * time. The legibility tests sample the backdrop, lay a translucent fill over each sample and
 * compare luminances computed here, so they judge the blended colour and not the raw palette
 * entry. The theme tests install a theme on a small widget tree and read the result back through
 * the palette lookup and through Qt's own widget palette. Timed tests drive a fake clock by hand
 * and then run the event loop until the change has arrived.
 */
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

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
    // Rounds to 8 bits per channel. QColor's own comparison looks at 16-bit channels, where two
    // blends of the same colours can differ by rounding.
    return c.rgba();
}

// Relative luminance and contrast ratio as the web's accessibility guidelines
// define them (sRGB, 1:1 to 21:1).
double relativeLuminance(const QColor &colour)
{
    // Undoes the sRGB curve, which is linear near black: 10/255 = 0.0392 takes the division,
    // 11/255 = 0.0431 the power.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the arguments does not matter. Equal colours give 1, white and black give 1.05 /
// 0.05 = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent fill laid over an opaque colour.
QColor over(const QColor &top, const QColor &below)
{
    // The result is opaque and the alpha of the lower colour is ignored, so that one must be
    // opaque. White at alpha 0.5 over black gives 0.5 in each channel.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// The backdrop's stops and points between them.
QList<QColor> backdropSamples(const AppPalette &palette)
{
    // Needs at least one stop, because the last one is read unconditionally.
    QList<QColor> samples;
    const auto &stops = palette.backdropColors;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        // 1.0 is left out because the next pair starts there at 0.0. The final stop has no next
        // pair and is added after the loop, so three stops give 2 * 4 + 1 = 9 samples.
        for (const double t : {0.0, 0.25, 0.5, 0.75})
            samples << lerpColor(stops[i], stops[i + 1], t);
    }
    samples << stops.back();
    return samples;
}

// Text, captions and icons stay readable wherever they are drawn: on the bare
// backdrop and on each fill laid over it, anywhere down the backdrop, in both
// themes. Body text needs 4.5:1; captions and icons are held to 3:1, the floor
// for large text and interface parts.
TEST(AppPaletteTest, TextCaptionsAndIconsAreReadableOnEveryFillInBothThemes)
{
    struct Role
    {
        const char *name;
        // A pointer to member lets one table serve both palettes.
        QColor AppPalette::*colour;
        double minimum;
    };
    const Role roles[] = {{"text", &AppPalette::text, 4.5},
                          {"mutedText", &AppPalette::mutedText, 3.0},
                          {"accent", &AppPalette::accent, 3.0}};
    struct Fill
    {
        const char *name;
        QColor AppPalette::*colour;  // none: the bare backdrop
    };
    const Fill fills[] = {{"backdrop", nullptr},
                          {"surface", &AppPalette::surface},
                          {"controlBarFill", &AppPalette::controlBarFill},
                          {"topBarFill", &AppPalette::topBarFill},
                          {"fieldFill", &AppPalette::fieldFill}};
    for (const AppPalette *palette : {&AppPalette::light(), &AppPalette::dark()}) {
        // Fatal on purpose: the sampling below reads the last stop and needs a pair to blend.
        ASSERT_GE(palette->backdropColors.size(), 2);
        for (const Fill &fill : fills) {
            for (const QColor &backdrop : backdropSamples(*palette)) {
                // A null member pointer tests false, which selects the bare backdrop.
                const QColor under = fill.colour ? over(palette->*fill.colour, backdrop) : backdrop;
                for (const Role &role : roles) {
                    EXPECT_GE(contrast(palette->*role.colour, under), role.minimum)
                        << (palette->isDark ? "dark " : "light ") << role.name << " on " << fill.name << " over "
                        << backdrop.name().toStdString();
                }
            }
        }
    }
}

// isDark says which way the theme goes: light text on a dark backdrop or the
// reverse; the shadow darkens what it falls on.
TEST(AppPaletteTest, DarkThemeHasLightTextOnADarkBackdropAndShadowsDarken)
{
    for (const AppPalette *palette : {&AppPalette::light(), &AppPalette::dark()}) {
        const char *theme = palette->isDark ? "dark" : "light";
        for (const QColor &backdrop : backdropSamples(*palette)) {
            EXPECT_EQ(relativeLuminance(palette->text) > relativeLuminance(backdrop), palette->isDark) << theme;
            // Strictly less, so a fully transparent shadow would fail.
            EXPECT_LT(relativeLuminance(over(palette->shadow, backdrop)), relativeLuminance(backdrop)) << theme;
        }
    }
    // The loop only shows that flag and colours agree, and would still pass with the two palettes
    // swapped. These lines tie each flag to its accessor.
    EXPECT_FALSE(AppPalette::light().isDark);
    EXPECT_TRUE(AppPalette::dark().isDark);
}

TEST(AppPaletteTest, WidgetOutsideAnyThemeGetsTheLightPalette)
{
    QWidget orphan;
    // Declared after its parent so that it is destroyed first and detaches itself; otherwise the
    // parent would try to delete an object on the stack.
    QWidget child(&orphan);
    EXPECT_EQ(AppPalette::of(&child), AppPalette::light());
    EXPECT_EQ(AppPalette::of(nullptr), AppPalette::light());

    // A theme that goes away leaves its tree on the light palette, not on a dead theme.
    auto theme = std::make_unique<AppTheme>(true);
    theme->install(&orphan);
    EXPECT_EQ(AppPalette::of(&child), AppPalette::dark());
    // Destroys the theme while its widgets are still alive.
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
    // The theme must also reach Qt's widget palette, which is what standard widgets draw with.
    EXPECT_EQ(field.palette().color(QPalette::Text), AppPalette::dark().text);
}

TEST(AppPaletteTest, InterpolationEndsAreTheThemesAndTheMiddleMixes)
{
    const auto &light = AppPalette::light();
    const auto &dark = AppPalette::dark();
    EXPECT_EQ(AppPalette::lerp(light, dark, 0.0), light);
    // Positions outside 0 to 1 are held at the nearer end, and NaN counts as the start.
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
    // Attached before the switch, so its count covers both switches below.
    QSignalSpy changed(&theme, &AppTheme::changed);

    theme.setDarkMode(true);
    // The mode reports the target at once, while the palette lags behind until the blend is done.
    EXPECT_TRUE(theme.darkMode());
    EXPECT_TRUE(theme.isSwitching());
    EXPECT_EQ(theme.palette(), AppPalette::light()) << "nothing moves before the clock does";

    clock->advance(100ms);
    // The clock alone is not enough: the step arrives through the event loop. 100 of 200 ms gives
    // the 0.5 below.
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return changed.count() >= 1; }));
    EXPECT_EQ(theme.palette(), AppPalette::lerp(AppPalette::light(), AppPalette::dark(), 0.5));
    EXPECT_EQ(AppPalette::of(&root), theme.palette());

    // Switching back half-way starts from the colours on screen.
    const AppPalette halfWay = theme.palette();
    // The second switch gets a full 200 ms of its own, counted from here, so 50 ms is 0.25 of the
    // way from the saved colours to light.
    theme.setDarkMode(false);
    clock->advance(50ms);
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return changed.count() >= 2; }));
    EXPECT_EQ(theme.palette(), AppPalette::lerp(halfWay, AppPalette::light(), 0.25));

    // Far beyond the 150 ms left, so the blend must stop exactly on the light palette and not
    // overshoot.
    clock->advance(500ms);
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return !theme.isSwitching(); }));
    EXPECT_EQ(theme.palette(), AppPalette::light());
    EXPECT_EQ(root.palette().color(QPalette::Text), AppPalette::light().text);
}

TEST(AppThemeTest, SettingTheSameModeDoesNotAnimate)
{
    auto clock = std::make_shared<FakeClock>();
    AppTheme theme(true, clock);
    theme.setDarkMode(true);
    EXPECT_FALSE(theme.isSwitching());
    // Takes effect at once: neither the clock nor the event loop runs before the palette is read.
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
    // Hue runs from 0 to 1 around the circle, so 0.01 allows 3.6 degrees.
    EXPECT_NEAR(light.scheme.primary.hslHueF(), seed.hslHueF(), 0.01);
    EXPECT_GT(dark.scheme.primary.lightnessF(), light.scheme.primary.lightnessF());
    EXPECT_EQ(light.widgetPalette.color(QPalette::Text), AppPalette::light().text);
    EXPECT_EQ(dark.widgetPalette.color(QPalette::Base), AppPalette::dark().fieldFill);
}

}  // namespace

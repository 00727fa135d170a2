// Look settings, the looks model's operations and the look's colour filter.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/looks/look_color_filter.h"
#include "app/looks/look_settings.h"
#include "app/looks/looks_model.h"

using namespace velmarine::looks;
using velmarine::core::ColorMatrix;

namespace {

// Follows a look from its settings to the pixels: LookSettings holds the slider values,
// lookColorFilter turns them into a ColorMatrix, and the matrix is checked both by its numbers and
// by what it does to an image. The helpers take and return straight colours but store them
// premultiplied, as the filter receives them. The later tests cover LooksModel, which changes its
// look and notifies on each operation, and the copying of settings on which those changes and the
// expected values here are built.
QImage onePixel(QRgb straight)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qPremultiply(straight));
    return image;
}

// Opaque colours survive the round trip exactly. Translucent ones lose precision to 8-bit
// premultiplied storage, so callers allow a small difference for them.
QRgb filtered(const ColorMatrix &matrix, QRgb straight)
{
    QImage image = onePixel(straight);
    matrix.apply(image);
    return qUnpremultiply(image.pixel(0, 0));
}

// What a per-channel filter comes down to: a factor for each colour and one offset shared by all
// three, on the 0 to 255 scale.
struct Gains
{
    double red, green, blue, offset;
};

// The values are rows of five, one row per output channel: factors sit at 0, 6, 12 and 18, offsets
// at 4, 9, 14 and 19. Alpha must keep factor 1 and offset 0, and isPerChannel() covers the
// remaining cells, where one channel would leak into another.
void expectMatrix(const ColorMatrix &matrix, Gains expected, const char *what)
{
    const auto &m = matrix.values();
    EXPECT_NEAR(m[0], expected.red, 1e-5) << what;
    EXPECT_NEAR(m[6], expected.green, 1e-5) << what;
    EXPECT_NEAR(m[12], expected.blue, 1e-5) << what;
    for (const int i : {4, 9, 14})
        EXPECT_NEAR(m[i], expected.offset, 1e-3) << what;
    EXPECT_FLOAT_EQ(m[18], 1.0f) << what;
    EXPECT_FLOAT_EQ(m[19], 0.0f) << what;
    EXPECT_TRUE(matrix.isPerChannel()) << what;
}

TEST(LookColorFilter, TheLooksGainsAndOffsets)
{
    const LookSettings initial;
    struct Case
    {
        const char *what;
        LookSettings look;
        Gains gains;
    };
    // Contrast turns about 128: at 1.5 the offset is 128 × (1 - 1.5) = -64, so mid grey stays put.
    // In the combined row the offset 216.75 is 0.85 × 255.
    const Case cases[]{
        {"initial", initial, {1, 1, 1, 0}},
        {"beauty", initial.copyWith(LookSettings::Changes{.beautyOn = true}), {0.972648, 0.948, 0.948, 16.601}},
        {"contrast 1.5", initial.copyWith(LightChanges{.contrast = 1.5}), {1.5, 1.5, 1.5, -64}},
        {"brightness, warmth, exposure 0.5",
         initial.copyWith(LightChanges{.brightness = 0.5, .warmth = 0.5, .exposure = 0.5}),
         {1.11, 1.025, 0.89, 216.75}},
        // The soft look does nothing while beauty is off.
        {"soft look alone", initial.copyWith(LightChanges{.softLook = 0.1}), {1, 1, 1, 0}},
    };
    for (const auto &c : cases)
        expectMatrix(lookColorFilter(c.look), c.gains, c.what);
    EXPECT_TRUE(lookColorFilter(initial).isIdentity());
}

TEST(LookColorFilter, PixelsClampAndKeepTheirAlpha)
{
    const ColorMatrix contrast = lookColorFilter(LookSettings().copyWith(LightChanges{.contrast = 1.5}));
    // 200 × 1.5 - 64 = 236 and 128 × 1.5 - 64 = 128, while 10 × 1.5 - 64 = -49 clamps to 0.
    EXPECT_EQ(filtered(contrast, qRgb(200, 128, 10)), qRgb(236, 128, 0));
    // Transparent stays transparent; a translucent pixel is filtered on its
    // straight colour and keeps its alpha.
    EXPECT_EQ(filtered(contrast, qRgba(200, 128, 10, 0)), qRgba(0, 0, 0, 0));
    const QRgb half = filtered(contrast, qRgba(200, 128, 10, 128));
    EXPECT_EQ(qAlpha(half), 128);
    // At alpha 128 the red 200 is stored as 100 and reads back as about 199, so the result can
    // miss 236 slightly. Blue falls well below zero and is exact after clamping.
    EXPECT_NEAR(qRed(half), 236, 2);
    EXPECT_NEAR(qGreen(half), 128, 2);
    EXPECT_EQ(qBlue(half), 0);
}

TEST(LookColorFilter, TablesGiveWhatTheFullMatrixGives)
{
    // Every channel value at several alphas, through both paths.
    QImage image(256, 4, QImage::Format_ARGB32_Premultiplied);
    // Opaque, translucent, nearly transparent and fully transparent: the lower the alpha, the
    // coarser the stored colour and the more rounding matters.
    const int alphas[]{255, 200, 31, 0};
    for (int y = 0; y < 4; ++y)
        for (int v = 0; v < 256; ++v)
            image.setPixel(v, y, qPremultiply(qRgba(v, 255 - v, (v * 7) % 256, alphas[y])));
    const LookSettings looks[]{
        LookSettings().copyWith(LookSettings::Changes{.beautyOn = true, .softLook = 1.0, .warmth = -0.8}),
        LookSettings().copyWith(LightChanges{.brightness = -0.3, .contrast = 1.4, .warmth = 0.9, .exposure = 0.2}),
    };
    for (const auto &look : looks) {
        const ColorMatrix matrix = lookColorFilter(look);
        QImage byTables = image.copy();
        QImage byMatrix = image.copy();
        matrix.apply(byTables);
        matrix.applyFullMatrix(byMatrix);
        // Exact equality, so the two paths must also round and clamp alike. The next check rules
        // out that they agree merely by changing nothing.
        EXPECT_EQ(byTables, byMatrix);
        EXPECT_NE(byTables, image);
    }
}

TEST(LooksModel, BeautyLightAndResetNotifyOncePerChange)
{
    LooksModel model;
    QSignalSpy changed(&model, &LooksModel::changed);
    EXPECT_EQ(model.look(), LookSettings());

    model.toggleBeauty();
    EXPECT_TRUE(model.look().beautyOn());
    model.toggleBeauty();
    EXPECT_FALSE(model.look().beautyOn());
    EXPECT_EQ(changed.count(), 2);

    // Only the given slider; a repeated drag step still notifies.
    model.selectBackground(VirtualBackgroundMode::photoLibrary);
    model.toggleBeauty();
    model.updateLook({.contrast = 1.3});
    model.updateLook({.contrast = 1.3});
    model.updateLook({.softLook = 0.2, .warmth = -0.5});
    // Two from the first pair of toggles, then the background, the third toggle and three updates,
    // with the repeated contrast counted too.
    EXPECT_EQ(changed.count(), 7);
    const LookSettings &look = model.look();
    // Set two updates earlier than the soft look and warmth below, and kept because the later call
    // did not name it.
    EXPECT_DOUBLE_EQ(look.contrast(), 1.3);
    EXPECT_DOUBLE_EQ(look.softLook(), 0.2);
    EXPECT_DOUBLE_EQ(look.warmth(), -0.5);
    EXPECT_DOUBLE_EQ(look.brightness(), 0.0);
    EXPECT_TRUE(look.beautyOn());
    EXPECT_EQ(look.background(), VirtualBackgroundMode::photoLibrary);

    // Reset: the five sliders back, beauty and the background kept.
    model.resetLook();
    EXPECT_EQ(changed.count(), 8);
    // Beauty is on after three toggles. Comparing whole settings also shows that no slider was
    // missed by the reset.
    EXPECT_EQ(model.look(),
              LookSettings().copyWith(
                  LookSettings::Changes{.beautyOn = true, .background = VirtualBackgroundMode::photoLibrary}));
}

TEST(LookSettings, CopyWithKeepsWhatIsNotGiven)
{
    // Every field is given a value, so that one dropped in the next copy can show up.
    const LookSettings first = LookSettings().copyWith(
        LookSettings::Changes{.beautyOn = true,
                              .softLook = 0.3,
                              .brightness = 0.1,
                              .contrast = 0.8,
                              .warmth = 0.4,
                              .exposure = -0.2,
                              .background = VirtualBackgroundMode::meadow});
    const LookSettings next = first.copyWith(LookSettings::Changes{.exposure = 0.6});
    // Putting the exposure back must restore the first look, which checks all the other fields in
    // a single comparison.
    EXPECT_EQ(next.copyWith(LookSettings::Changes{.exposure = -0.2}), first);
    EXPECT_DOUBLE_EQ(next.exposure(), 0.6);
    EXPECT_EQ(LookSettings().copyWith(LookSettings::Changes{}), LookSettings());
    EXPECT_EQ(toString(VirtualBackgroundMode::photoAmberPodcast),
              QStringLiteral("VirtualBackgroundMode.photoAmberPodcast"));
}

}  // namespace

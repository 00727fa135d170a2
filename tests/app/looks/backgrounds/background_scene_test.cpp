// The painted scenes and the layer that shows a background: colours probed at
// fixed fractions of a 1280 x 720 canvas, repeat paints identical, modes
// without a scene leaving the canvas alone.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QPainter>

#include <cmath>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/backgrounds/background_layer.h"
#include "app/looks/backgrounds/background_scene_painter.h"
#include "app/looks/backgrounds/scene_painting.h"

using namespace velmarine::looks;
using Mode = VirtualBackgroundMode;

namespace {

constexpr QSize kCanvas(1280, 720);
// Opaque, so premultiplied storage keeps it exactly and a pixel nobody painted still compares
// equal.
constexpr QRgb kUntouched = 0xFFFF00FF;

// Fills the canvas with the marker colour before painting, so whatever the scene leaves alone can
// be told from what it draws.
QImage render(Mode mode, QSize size = kCanvas)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUntouched);
    QPainter p(&image);
    BackgroundScenePainter(mode).paint(p, QSizeF(size));
    return image;
}

// Fractions must stay below 1, because the product is cut down to a pixel index: 0.999 x 720 =
// 719.28 reads row 719, the last one, while 1.0 would read row 720, outside the image.
QColor at(const QImage &image, double fx, double fy)
{
    return image.pixelColor(int(fx * image.width()), int(fy * image.height()));
}

// The largest difference over the three colour channels. Alpha plays no part, which is why
// expected colours can be written as plain 0xRRGGBB.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

}  // namespace

TEST(BackgroundSceneTest, ScenesShowTheirColoursWhereTheyAreDrawn)
{
    const struct
    {
        Mode mode;
        double fx, fy;
        QRgb expected;
        int tolerance;  // gradients and blended strokes are near, flat fills exact
        const char *what;
    } probes[]{
        {Mode::mistyForest, 0.5, 0.002, 0xCFE3D8, 2, "the pale top of the sky"},
        {Mode::sunsetMountains, 0.05, 0.002, 0x4C1D95, 2, "the violet top of the sky"},
        {Mode::sunsetMountains, 0.7, 0.46, 0xFEF3C7, 0, "the sun"},
        {Mode::sunsetMountains, 0.5, 0.97, 0x1E1038, 0, "the front ridge"},
        {Mode::sunsetMountains, 0.02, 0.95, 0x1E1038, 0, "the front ridge at the edge"},
        {Mode::oceanBeach, 0.22, 0.2, 0xFEF9C3, 0, "the sun"},
        {Mode::oceanBeach, 0.95, 0.52, 0x0EA5E9, 4, "the top of the sea"},
        {Mode::oceanBeach, 0.5, 0.999, 0xF5C77E, 3, "the sand"},
        {Mode::meadow, 0.5, 0.002, 0x38BDF8, 2, "the sky"},
        {Mode::meadow, 0.2, 0.2, 0xEFFAFE, 4, "a cloud"},
        {Mode::neonStudio, 0.5, 0.95, 0x12122A, 0, "the floor"},
        {Mode::neonStudio, 0.08, 0.39, 0xD946EF, 40, "the left tube's edge"},
        {Mode::modernLoft, 0.5, 0.9, 0x78716C, 0, "the floor"},
        {Mode::modernLoft, 0.615, 0.3, 0xF59E0B, 0, "the first book"},
        {Mode::modernLoft, 0.84, 0.86, 0xB45309, 0, "the pot"},
        {Mode::modernLoft, 0.2, 0.5, 0xD5EEFD, 6, "the window's glass"},
        {Mode::newsDesk, 0.5, 0.9, 0x0F172A, 0, "the desk"},
        {Mode::newsDesk, 0.5, 0.8 + 3.0 / 720, 0xDC2626, 0, "the desk's red edge"},
        {Mode::newsDesk, 0.17, 0.1 + 4.0 / 720, 0xDC2626, 0, "the tag bar"},
        {Mode::luxuryBlackGold, 0.5, 0.9, 0x14110A, 0, "the floor"},
        {Mode::luxuryBlackGold, 0.1, 0.4, 0xD4AF37, 30, "the first frame's left side"},
        {Mode::studioDark, 0.5, 0.9, 0x0A0B0F, 0, "the floor"},
        {Mode::studioDark, 0.02, 0.02, 0x1B1D26, 2, "the unlit corner"},
    };
    // Each row renders its own scene, so the order of the rows doesn't matter. A probe at (0.5,
    // 0.9) reads pixel (640, 648).
    for (const auto &probe : probes) {
        const QImage scene = render(probe.mode);
        const QColor got = at(scene, probe.fx, probe.fy);
        // A tolerance of 0 demands the exact colour: 0x1D1038 where 0x1E1038 is expected is a
        // distance of 1 and fails.
        EXPECT_LE(distance(got, QColor::fromRgb(probe.expected)), probe.tolerance)
            << qPrintable(toString(probe.mode)) << ": " << probe.what << " is " << qPrintable(got.name());
    }
}

TEST(BackgroundSceneTest, TheSpotlightAndTheSunGlowBrightenTheirMiddle)
{
    const QImage dark = render(Mode::studioDark);
    // The spotlight's centre is lighter than the wall beside it, and fades out.
    EXPECT_GT(at(dark, 0.5, 0.4).lightness(), at(dark, 0.05, 0.4).lightness() + 30);
    const QImage sunset = render(Mode::sunsetMountains);
    // The blurred glow reaches past the sun's disc: 0.14 H from its centre.
    const QColor glow = at(sunset, 0.7, 0.46 - 0.14);
    // The baseline is the sky gradient with no sun or glow over it. The comparison holds only
    // while these three colours match the sky of the sunset scene.
    QImage noGlow(kCanvas, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner scope ends the painter before the image is read.
        QPainter p(&noGlow);
        fillVerticalGradient(p, QSizeF(kCanvas), {QColor(0x4C1D95), QColor(0xF472B6), QColor(0xFDBA74)});
    }
    // Both images are read at the same spot, row int(0.32 x 720) = 230, so the gradient's own
    // change with height cancels out and the extra lightness comes from the glow.
    EXPECT_GT(glow.lightness(), at(noGlow, 0.7, 0.46 - 0.14).lightness() + 5);
}

TEST(BackgroundSceneTest, EveryPaintOfTheMeadowIsTheSame)
{
    const QImage first = render(Mode::meadow);
    const QImage second = render(Mode::meadow);
    // Equal sizes come first, since memcmp reads the first image's byte count from both buffers.
    ASSERT_EQ(first.sizeInBytes(), second.sizeInBytes());
    // A byte comparison catches a flower that moves by a single pixel between paints, as it would
    // with an unseeded random position.
    EXPECT_EQ(0, std::memcmp(first.constBits(), second.constBits(), std::size_t(first.sizeInBytes())));
    // The flowers are there: yellow and pink dots in the lower band.
    int yellow = 0, pink = 0;
    // The band starts at row int(532.8) = 532.
    for (int y = int(0.74 * 720); y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const QRgb px = first.pixel(x, y);
            // A match adds 1. Only exact colours count, so the blended rims of antialiased dots
            // are left out and the totals are lower bounds on the painted area.
            yellow += px == 0xFFFDE047;
            pink += px == 0xFFF9A8D4;
        }
    }
    EXPECT_GT(yellow, 8 * 9);
    EXPECT_GT(pink, 8 * 8);
}

TEST(BackgroundSceneTest, ModesWithoutASceneLeaveTheCanvasUntouched)
{
    for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
        const auto mode = Mode(i);
        const QImage scene = render(mode, QSize(160, 90));
        bool untouched = true;
        for (int y = 0; y < scene.height() && untouched; ++y)
            for (int x = 0; x < scene.width() && untouched; ++x)
                untouched = scene.pixel(x, y) == kUntouched;
        // Checks both directions: a mode with a scene must change at least one pixel, and a mode
        // without one must change none.
        EXPECT_EQ(untouched, !hasFullScene(mode)) << qPrintable(toString(mode));
    }
    // An empty canvas paints nothing and does not fail.
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUntouched);
    QPainter p(&image);
    // The mode does have a scene, so the zero size alone has to keep the marker in place.
    BackgroundScenePainter(Mode::mistyForest).paint(p, QSizeF(0, 0));
    p.end();
    EXPECT_EQ(image.pixel(1, 1), kUntouched);
}

TEST(ScenePaintingTest, ARidgeSpansTheCanvasBetweenItsBounds)
{
    const QSizeF size(1280, 720);
    const struct
    {
        // The base is a fraction of the canvas height, whereas the amplitude is in pixels: 0.22 x
        // 720 = 158.4 for the first ridge.
        double base, amplitude, frequency, phase, peak;
    } ridges[]{{0.66, 0.22 * 720, 1.1, 0.4, 1.3}, {0.9, 0.14 * 720, 2, 4.1, 1}, {0.5, 50, 7.3, -2, 0.3}};
    for (const auto &r : ridges) {
        const QPainterPath path = ridgePath(size, r.base, r.amplitude, r.frequency, r.phase, r.peak);
        bool hasBottomLeft = false, hasBottomRight = false;
        double top = 1e9, lowest = -1e9;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPointF p = path.elementAt(i);
            // Both bottom corners must be in the path, so that filling it covers the ground down
            // to the canvas edge.
            hasBottomLeft |= p == QPointF(0, 720);
            hasBottomRight |= p == QPointF(1280, 720);
            // Points on the bottom edge only close the shape; leaving them out keeps the bounds on
            // the ridge line itself.
            if (p.y() < 720) {
                top = std::min(top, p.y());
                lowest = std::max(lowest, p.y());
            }
        }
        EXPECT_TRUE(hasBottomLeft);
        EXPECT_TRUE(hasBottomRight);
        // Y grows downwards, so the highest point has the smallest y. For the first ridge that is
        // at least 475.2 - 1.6 x 158.4 = 221.76. The 1e-9 absorbs rounding.
        EXPECT_GE(top, r.base * 720 - (r.peak + 0.3) * r.amplitude - 1e-9);
        EXPECT_LE(lowest, r.base * 720 + 1e-9);
    }
}

TEST(ScenePaintingTest, APineStandsOnItsBase)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // Base at y = 190 and height 100 put the apex at y = 90.
        drawPine(p, QPointF(100, 190), QColor(0x1B3A2E), 100);
    }
    const QRgb pine = 0xFF1B3A2E;
    EXPECT_EQ(image.pixel(100, 95), pine);          // just under the apex
    EXPECT_EQ(image.pixel(100, 186), pine);         // the trunk
    EXPECT_EQ(image.pixel(100, 193), 0xFFFFFFFFu);  // nothing below the base
    // x = 124 is 24 pixels from the axis. A width of 0.55 x 100 reaches 27.5 to each side and
    // covers it; 0.31 x 100 reaches 15.5 and doesn't.
    EXPECT_EQ(image.pixel(124, 128), pine);         // the top triangle is the widest: 0.55 h
    EXPECT_EQ(image.pixel(124, 172), 0xFFFFFFFFu);  // the bottom one is narrow: 0.31 h
}

TEST(BackgroundLayerTest, TheLayerShowsTheSceneOrThePictureOrTheGradient)
{
    // Leaves a margin of 20 pixels at the sides and 10 above and below, where stray painting would
    // show.
    const QRectF box(20, 10, 320, 180);
    const auto paint = [&](Mode mode, std::optional<int> cacheWidth = std::nullopt) {
        QImage image(360, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(kUntouched);
        QPainter p(&image);
        BackgroundLayer(mode, cacheWidth).paint(p, box);
        return image;
    };
    // A painted mode shows its scene, undecorated, placed in the box.
    const QImage news = paint(Mode::newsDesk);
    // Reads (180, 172): 20 + 160 across and 10 + 162 down, so a scene painted at the image's
    // origin instead of the box's would be off.
    EXPECT_EQ(news.pixel(int(box.left() + 0.5 * box.width()), int(box.top() + 0.9 * box.height())), 0xFF0F172A);
    EXPECT_EQ(news.pixel(int(box.left() + 0.5 * box.width()), int(box.top() + 0.8 * box.height() + 3)), 0xFFDC2626);
    EXPECT_EQ(news.pixel(5, 5), kUntouched);  // nothing outside the box
    // The plain look and the blurs: the gradient, top-left to bottom-right.
    for (const Mode mode : {Mode::none, Mode::blurSoft, Mode::blurStrong}) {
        const QImage plain = paint(mode);
        const QList<QColor> colours = backgroundGradientColors(mode);
        EXPECT_LE(distance(plain.pixelColor(box.topLeft().toPoint()), colours.first()), 3);
        // The box's bottom-right is (340, 190), one past its last pixel, hence the step back to
        // (339, 189).
        EXPECT_LE(distance(plain.pixelColor(box.bottomRight().toPoint() - QPoint(1, 1)), colours.last()), 3);
    }
    // A picture covers the whole box at tile and at full size.
    for (const std::optional<int> width : {std::optional<int>(720), std::optional<int>()}) {
        const QImage photo = paint(Mode::photoLibrary, width);
        int untouched = 0;
        // Every third pixel both ways is sampled, 60 rows of 107, enough to find an uncovered
        // strip three or more pixels wide.
        for (int y = int(box.top()); y < int(box.bottom()); y += 3)
            for (int x = int(box.left()); x < int(box.right()); x += 3)
                untouched += photo.pixel(x, y) == kUntouched;
        EXPECT_EQ(untouched, 0);
    }
}

TEST(BackgroundLayerTest, APictureThatCannotBeDecodedShowsTheGradient)
{
    // Below the picture's own size, decoding fails as for a broken file.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes and holds for the whole process, so it must be put back before
    // anything else decodes an image.
    QImageReader::setAllocationLimit(1);
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUntouched);
    {
        QPainter p(&image);
        BackgroundLayer(Mode::photoLibrary).paint(p, QRectF(0, 0, 320, 180));
    }
    QImageReader::setAllocationLimit(limit);
    // These are the two ends of the gradient that stands in for the picture, first colour at the
    // top-left and last at the bottom-right.
    EXPECT_LE(distance(image.pixelColor(0, 0), QColor(0x3A3F55)), 3);
    EXPECT_LE(distance(image.pixelColor(319, 179), QColor(0x8A7B6C)), 3);
    // The same picture decodes again once it can.
    QImage again(320, 180, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&again);
        BackgroundLayer(Mode::photoLibrary).paint(p, QRectF(0, 0, 320, 180));
    }
    // The corner must now differ from the gradient's first colour, so an earlier failure must not
    // be remembered for later layers.
    EXPECT_GT(distance(again.pixelColor(0, 0), QColor(0x3A3F55)), 3);
}

// The five preview painters and their shared pieces, probed on small canvases
// the size of a carousel card's picture, and when each asks to be repainted.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "app/looks/cards/aspect_preview_painter.h"
#include "app/looks/cards/background_preview_painter.h"
#include "app/looks/cards/beauty_preview_painter.h"
#include "app/looks/cards/lower_thirds_preview_painter.h"
#include "app/looks/cards/panels_preview_painter.h"
#include "app/looks/cards/preview_drawing.h"

using namespace velmarine::looks;
using Mode = VirtualBackgroundMode;

namespace {

// A carousel card's picture: 72 wide, 100 high less the 30 of its caption.
constexpr QSize kCanvas(72, 70);

QImage render(const PreviewPainter &painter, QSize size = kCanvas, QColor ground = Qt::black)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

int grey(const QImage &image, QPointF at)
{
    return qGray(image.pixel(int(at.x()), int(at.y())));
}

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The head of a person glyph drawn in the rectangle: its centre.
QPointF headOf(const QRectF &rect)
{
    return {rect.center().x(), rect.top() + 0.4 * rect.height()};
}

}  // namespace

TEST(PreviewPaintersTest, PanelsDrawOneCellWithAPersonPerPanel)
{
    const QSizeF size(kCanvas);
    const double areaWidth = size.width() - 28;
    const struct
    {
        int count;
        int cells;
        bool lastSpansTheWidth;
    } cases[]{{1, 1, true}, {2, 2, false}, {3, 3, true}, {4, 4, false}};
    for (const auto &c : cases) {
        const PanelsPreviewPainter painter(c.count);
        const QList<QRectF> cells = painter.cells(size);
        ASSERT_EQ(cells.size(), c.cells) << c.count;
        EXPECT_EQ(qFuzzyCompare(cells.last().width(), areaWidth), c.lastSpansTheWidth) << c.count;
        const QImage image = render(painter);
        for (const QRectF &cell : cells) {
            // A bright head on a faint glass cell, at the cell's middle and 40 % down.
            const QRectF shrunk = cell.adjusted(2, 2, -2, -2);
            EXPECT_GT(grey(image, headOf(shrunk)), 200) << c.count;
            EXPECT_LT(grey(image, shrunk.topLeft() + QPointF(3, 3)), 110) << c.count;
        }
        // The gap between cells stays clear.
        if (c.count >= 2) {
            EXPECT_LT(grey(image, QPointF(cells[0].right() + 2.5, cells[0].center().y())), 10) << c.count;
        }
    }
    // Three: the lower cell is below the two upper ones, as wide as both with their gap.
    const QList<QRectF> three = PanelsPreviewPainter(3).cells(size);
    EXPECT_GT(three[2].top(), three[0].bottom());
    EXPECT_DOUBLE_EQ(three[2].width(), three[0].width() * 2 + 5);
}

TEST(PreviewPaintersTest, AspectHighlightsTheCurrentShapeWithTheTriangle)
{
    const QSizeF size(kCanvas);
    const QRectF tall = AspectPreviewPainter::tallFrame(size);
    const QRectF wide = AspectPreviewPainter::wideFrame(size);
    EXPECT_NEAR(tall.width(), 0.405 * size.width(), 1e-9);
    EXPECT_NEAR(tall.height(), 0.72 * size.width(), 1e-9);
    EXPECT_NEAR(wide.width(), 0.7 * size.height(), 1e-9);
    EXPECT_NEAR(wide.height(), 0.3515625 * size.height(), 1e-9);

    // A point of each frame the other does not cover, and each frame's triangle.
    const QPointF tallOnly(tall.center().x(), tall.bottom() - 4);
    const QPointF wideOnly(wide.right() - 4, wide.center().y());
    ASSERT_FALSE(wide.contains(tallOnly));
    ASSERT_FALSE(tall.contains(wideOnly));
    const auto triangle = [](const QRectF &frame) { return frame.center() + QPointF(1, 0); };

    for (const bool vertical : {true, false}) {
        const QImage image = render(AspectPreviewPainter(vertical));
        const int highlighted = grey(image, vertical ? tallOnly : wideOnly);
        const int plain = grey(image, vertical ? wideOnly : tallOnly);
        EXPECT_NEAR(highlighted, 77, 3) << vertical;  // white at 30 %
        EXPECT_NEAR(plain, 26, 3) << vertical;        // white at 10 %
        EXPECT_GT(grey(image, triangle(vertical ? tall : wide)), 230) << vertical;
    }
}

TEST(PreviewPaintersTest, LowerThirdCarriesItsAccent)
{
    const QColor accent(0xDC, 0x26, 0x26);
    const QImage image = render(LowerThirdsPreviewPainter(accent));
    const double h = kCanvas.height();
    const double b = 0.78 * (kCanvas.width() - 28);
    // The accent strip at the bar's left edge, the bar, the white name line.
    EXPECT_LE(distance(image.pixelColor(24, int(h - 33)), accent), 2);
    EXPECT_LE(distance(image.pixelColor(int(22 + b - 4), int(h - 33)), QColor(0x0B, 0x1B, 0x3A)), 8);
    EXPECT_LE(distance(image.pixelColor(40, int(h - 38)), Qt::white), 2);
    // The title line is the accent at 90 % over the bar.
    const QColor title = image.pixelColor(40, int(h - 28));
    EXPECT_NEAR(title.red(), 0.9 * 0xDC + 0.1 * 0x0B, 6);
}

TEST(PreviewPaintersTest, BeautyChangesOnlyTheLightAndTheSparkles)
{
    const QImage on = render(BeautyPreviewPainter(true));
    const QImage off = render(BeautyPreviewPainter(false));
    const double w = kCanvas.width();
    const double h = kCanvas.height();
    const QPointF c(w / 2, 0.56 * h);
    const double r = 0.34 * std::min(w, h);

    // The face (inside its disc) is the same pixel for pixel.
    int faceDifferences = 0;
    for (int y = int(c.y() - r) + 2; y < int(c.y() + r) - 1; ++y) {
        for (int x = int(c.x() - r) + 2; x < int(c.x() + r) - 1; ++x) {
            // Within 0.6 r of the middle: eyes and smile, clear of the sparkles' arms.
            if (std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) < 0.6 * r && on.pixel(x, y) != off.pixel(x, y))
                ++faceDifferences;
        }
    }
    EXPECT_EQ(faceDifferences, 0);

    // The ring light reaches further and brighter while on.
    const QPointF inRingOnly = c + QPointF(0, -1.55 * r);
    EXPECT_GT(grey(on, inRingOnly), grey(off, inRingOnly) + 5);
    // A sparkle's middle: white at 95 % while on, 40 % while off.
    const QPointF sparkle(0.82 * w, 0.22 * h);
    EXPECT_NEAR(grey(on, sparkle), 242, 15);
    EXPECT_NEAR(grey(off, sparkle), 102, 15);
}

TEST(PreviewPaintersTest, SmileCurvesDownwardsLikeAMouth)
{
    // Drawn large so the arc's two ends and its lowest point are clear pixels.
    const QSize size(400, 400);
    const QImage image = render(BeautyPreviewPainter(false), size);
    const QPointF c(200, 0.56 * 400);
    const double r = 0.34 * 400;
    const QPointF mouth = c + QPointF(0, 0.22 * r);
    const QColor features(0x7A, 0x3B, 0x2E);
    const auto at = [&](QPointF p) { return image.pixelColor(int(p.x()), int(p.y())); };
    // Lowest point of the oval: the smile passes there; the top of the oval is skin.
    EXPECT_LE(distance(at(mouth + QPointF(0, 0.35 * r - 0.5)), features), 30);
    EXPECT_GT(distance(at(mouth + QPointF(0, -0.35 * r + 0.5)), features), 80);
}

TEST(PreviewPaintersTest, BackgroundUsesTheModesColoursNotItsPicture)
{
    const struct
    {
        Mode mode;
        QColor top;
        QColor bottom;
    } cases[]{
        // Every photo shows the one shared gradient.
        {Mode::photoAmberPodcast, QColor(0x3A, 0x3F, 0x55), QColor(0x8A, 0x7B, 0x6C)},
        {Mode::photoLibrary, QColor(0x3A, 0x3F, 0x55), QColor(0x8A, 0x7B, 0x6C)},
        // Three colours: from the first to the last, the middle one left out.
        {Mode::luxuryBlackGold, QColor(0x08, 0x08, 0x0C), QColor(0xD4, 0xAF, 0x37)},
    };
    const QRectF screen = BackgroundPreviewPainter::screen(QSizeF(kCanvas));
    const QPoint probe(24, 22);  // inside the rounded corner, clear of lights, hills and person
    const double t = (probe.y() + 0.5 - screen.top()) / screen.height();
    for (const auto &c : cases) {
        QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            BackgroundPreviewPainter(c.mode).paint(p, QSizeF(kCanvas));
        }
        const QColor seen = image.pixelColor(probe);
        const QColor expected = QColor::fromRgbF(c.top.redF() + t * (c.bottom.redF() - c.top.redF()),
                                                 c.top.greenF() + t * (c.bottom.greenF() - c.top.greenF()),
                                                 c.top.blueF() + t * (c.bottom.blueF() - c.top.blueF()));
        EXPECT_NEAR(seen.alpha(), 242, 3) << int(c.mode);  // at 95 %
        EXPECT_LE(distance(seen, expected), 4) << int(c.mode);
    }
}

TEST(PreviewPaintersTest, BackgroundLightsKeepTheirPlaceAtAnySize)
{
    // Large enough for the person and the hills to stay clear of the lights.
    for (const QSize size : {QSize(160, 150), QSize(240, 200)}) {
        const QImage image = render(BackgroundPreviewPainter(Mode::studioDark), size);
        // The sun: 40 from the right edge and 42 down, brighter than the sky beside it.
        EXPECT_GT(grey(image, QPointF(size.width() - 40, 42)), grey(image, QPointF(size.width() - 70, 42)) + 60)
            << size.width();
        // The soft light around (36, 56) lifts the sky under it.
        EXPECT_GT(grey(image, QPointF(36, 46)), grey(image, QPointF(36, 26)) + 5) << size.width();
    }
}

TEST(PreviewPaintersTest, RepaintOnlyWhenTheValueChanges)
{
    const std::shared_ptr<PreviewPainter> painters[]{
        std::make_shared<PanelsPreviewPainter>(2),
        std::make_shared<AspectPreviewPainter>(false),
        std::make_shared<LowerThirdsPreviewPainter>(QColor(0xFF38BDF8)),
        std::make_shared<BeautyPreviewPainter>(false),
        std::make_shared<BackgroundPreviewPainter>(Mode::none),
    };
    const std::shared_ptr<PreviewPainter> sameValues[]{
        std::make_shared<PanelsPreviewPainter>(2),
        std::make_shared<AspectPreviewPainter>(false),
        std::make_shared<LowerThirdsPreviewPainter>(QColor(0x38, 0xBD, 0xF8)),
        std::make_shared<BeautyPreviewPainter>(false),
        std::make_shared<BackgroundPreviewPainter>(Mode::none),
    };
    const std::shared_ptr<PreviewPainter> otherValues[]{
        std::make_shared<PanelsPreviewPainter>(3),
        std::make_shared<AspectPreviewPainter>(true),
        std::make_shared<LowerThirdsPreviewPainter>(QColor(0x38, 0xBD, 0xF9)),
        std::make_shared<BeautyPreviewPainter>(true),
        std::make_shared<BackgroundPreviewPainter>(Mode::blurSoft),
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(sameValues[i]->shouldRepaint(*painters[i])) << i;
        EXPECT_TRUE(otherValues[i]->shouldRepaint(*painters[i])) << i;
        // Another kind of picture is always repainted.
        EXPECT_TRUE(painters[(i + 1) % 5]->shouldRepaint(*painters[i])) << i;
    }
}

TEST(PreviewPaintersTest, SharedPieces)
{
    // The wave starts and ends on the screen's bottom corners and swings about its base line.
    const QRectF screen(14, 16, 44, 48);
    const QPainterPath wave = wavePath(screen, 40, 9, 0.5);
    const QRectF bounds = wave.boundingRect();
    EXPECT_DOUBLE_EQ(bounds.left(), screen.left());
    EXPECT_DOUBLE_EQ(bounds.right(), screen.right());
    EXPECT_DOUBLE_EQ(bounds.bottom(), screen.bottom());
    EXPECT_GE(bounds.top(), 40 - 9 - 1e-9);
    EXPECT_LT(bounds.top(), 40 - 8);
    EXPECT_EQ(wave.elementAt(0).x, screen.left());
    EXPECT_EQ(wave.elementAt(0).y, screen.bottom());

    // A sparkle is solid in its middle and reaches its size along the axes only.
    QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        drawSparkle(p, QPointF(20, 20), 15, 1.0);
    }
    EXPECT_GT(grey(image, QPointF(20, 20)), 250);
    EXPECT_GT(grey(image, QPointF(20, 12)), 200);
    EXPECT_LT(grey(image, QPointF(28, 12)), 5);  // the curved sides leave the diagonals dark
}

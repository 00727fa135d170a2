// The paint kit the painted designs share: colours, layout of boxes and lines,
// outlines and clips, blurs, shadows and text.
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

#include "app/ui/paint/box_node.h"
#include "app/ui/paint/clip_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/gaussian_blur.h"
#include "app/ui/paint/stack_node.h"
#include "app/ui/paint/text_node.h"

using namespace velmarine::ui;

namespace {

QImage blank(QSize size, QColor fill = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Paints the node at `at` (its own size) into a transparent image.
QImage render(const PaintNode &node, QSize size, QPointF at = {0, 0}, const PaintBackdrop &behind = {})
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    node.paint(p, QRectF(at, node.size()), behind);
    return image;
}

PaintNodePtr filled(QColor colour, std::optional<double> width, std::optional<double> height)
{
    BoxStyle style;
    style.fill = colour;
    style.width = width;
    style.height = height;
    return std::make_unique<BoxNode>(style);
}

int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

TEST(ColorTools, InkAndReadableAccents)
{
    struct Case
    {
        QRgb colour;
        QRgb ink;
    };
    const Case inks[]{
        {0xFFFACC15, 0xFF101014},  // light yellow
        {0xFF1D4ED8, 0xFFFFFFFF},  // dark blue
        {0xFFFFFFFF, 0xFF101014}, {0xFF000000, 0xFFFFFFFF},
        {0xFFAAAAAA, 0xFF101014},  // luminance 0.402, just above the line
        {0xFFA9A9A9, 0xFFFFFFFF},  // 0.397, just below it
    };
    for (const auto &c : inks)
        EXPECT_EQ(contrastInk(QColor::fromRgba(c.colour)).rgba(), c.ink) << std::hex << c.colour;

    // Already dark: unchanged. Light: stepped down until at most 0.16, and not
    // one step further.
    for (const QRgb dark : {0xFF0F172Au, 0xFF000000u, 0xFF1D4ED8u})
        EXPECT_EQ(darkenUntilReadable(QColor::fromRgba(dark)).rgba(), dark);
    for (const QRgb light : {0xFFFFFFFFu, 0xFFFACC15u, 0xFFF5F5F5u, 0xFFB4693Cu, 0x80FFFFFFu}) {
        const QColor in = QColor::fromRgba(light);
        const QColor out = darkenUntilReadable(in);
        EXPECT_LE(relativeLuminance(out), 0.16) << std::hex << light;
        EXPECT_GT(relativeLuminance(out), 0.16 * 0.7) << std::hex << light;  // one step is -15 % per channel
        // The alpha moves towards black's too: mix works on all four channels.
        if (in.alpha() < 255) {
            EXPECT_GT(out.alpha(), in.alpha());
        }
    }
}

TEST(ColorTools, MixAlphaAndLuminance)
{
    EXPECT_EQ(mixColors(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5), QColor(128, 128, 128, 128));
    EXPECT_EQ(mixColors(QColor(10, 20, 30), QColor(110, 220, 30), 0.25), QColor(35, 70, 30));
    EXPECT_EQ(withAlpha(QColor(1, 2, 3), 0.38).alpha(), 97);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::black), 0.0);
    EXPECT_NEAR(relativeLuminance(QColor(255, 0, 0)), 0.2126, 1e-9);
    EXPECT_NEAR(relativeLuminance(QColor(0xFA, 0xCC, 0x15)), 0.6356, 1e-3);
}

TEST(BoxNode, SizeAddsInsetsBorderAndMargin)
{
    BoxStyle style;
    style.margin = {10, 0, 0, 5};
    style.insets = {3, 2, 3, 2};
    style.border = BoxBorder::all(Qt::white, 0.9);
    const BoxNode box(style, filled(Qt::red, 20, 10));
    EXPECT_DOUBLE_EQ(box.size().width(), 10 + 0.9 + 3 + 20 + 3 + 0.9);
    EXPECT_DOUBLE_EQ(box.size().height(), 0.9 + 2 + 10 + 2 + 0.9 + 5);

    BoxStyle fixed;
    fixed.width = 36;
    fixed.height = 36;
    fixed.insets = {1.8, 1.8, 1.8, 1.8};
    EXPECT_EQ(BoxNode(fixed, filled(Qt::red, 100, 5)).size(), QSizeF(36, 36));

    BoxStyle atLeast;
    atLeast.minHeight = 45.36;
    EXPECT_EQ(BoxNode(atLeast, filled(Qt::red, 8, 20)).size(), QSizeF(8, 45.36));
    EXPECT_EQ(BoxNode(atLeast, filled(Qt::red, 8, 50)).size(), QSizeF(8, 50));
}

TEST(FlexNode, StretchedRowGivesABarTheHeightOfItsText)
{
    // A bar with no height of its own beside a 30 px block: it fills the row.
    auto line = row(FlexNode::Cross::stretch,
                    nodes(filled(Qt::red, 5, std::nullopt), gap(4), filled(Qt::blue, 20, 30)));
    EXPECT_EQ(line->size(), QSizeF(29, 30));
    const QImage image = render(*line, {40, 40});
    EXPECT_EQ(image.pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(2, 29), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(2, 31).alpha(), 0);
    EXPECT_EQ(image.pixelColor(6, 10).alpha(), 0);  // the gap
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));

    // Centred: the short child sits in the middle; a stretched column widens
    // every child to the widest.
    auto centred = row(FlexNode::Cross::center, nodes(filled(Qt::red, 5, 10), filled(Qt::blue, 5, 30)));
    const QImage c = render(*centred, {20, 40});
    EXPECT_EQ(c.pixelColor(2, 9).alpha(), 0);
    EXPECT_EQ(c.pixelColor(2, 10), QColor(Qt::red));
    EXPECT_EQ(c.pixelColor(2, 19), QColor(Qt::red));
    EXPECT_EQ(c.pixelColor(2, 20).alpha(), 0);
    auto wide = column(FlexNode::Cross::stretch, nodes(filled(Qt::red, std::nullopt, 4), filled(Qt::blue, 25, 4)));
    EXPECT_EQ(wide->size(), QSizeF(25, 8));
    EXPECT_EQ(render(*wide, {30, 10}).pixelColor(24, 1), QColor(Qt::red));
}

TEST(StackNode, AlignsChildrenAndCutsWhatSpillsOver)
{
    BoxStyle glow;
    glow.width = 10;
    glow.height = 10;
    glow.fill = QColor(Qt::green);
    glow.shadows = {{QColor(Qt::black), {0, 0}, 6}};
    for (const bool clip : {false, true}) {
        StackNode stack(nodes(filled(Qt::blue, 40, 20), std::make_unique<BoxNode>(glow)),
                        Qt::AlignLeft | Qt::AlignVCenter, clip);
        EXPECT_EQ(stack.size(), QSizeF(40, 20));
        const QImage image = render(stack, {60, 40}, {10, 10});
        EXPECT_EQ(image.pixelColor(12, 20), QColor(Qt::green));  // at the left edge, centred
        EXPECT_EQ(image.pixelColor(45, 12), QColor(Qt::blue));
        // The glow reaches left of the stack only when not cut.
        EXPECT_EQ(image.pixelColor(8, 20).alpha() > 0, !clip) << clip;
    }
}

TEST(CornerRadii, OversizedRadiiMakeAPill)
{
    // 999 on a 100 x 20 box: ends are half circles of radius 10.
    const QPainterPath pill = CornerRadii::all(999).path(QRectF(0, 0, 100, 20));
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
    EXPECT_TRUE(pill.contains(QPointF(1.5, 10)));
    EXPECT_TRUE(pill.contains(QPointF(50, 0.5)));
    EXPECT_FALSE(pill.contains(QPointF(98.5, 18.5)));
    // Corners of their own: only the top-right one is rounded.
    const QPainterPath one = CornerRadii{0, 8, 0, 0}.path(QRectF(0, 0, 40, 20));
    EXPECT_TRUE(one.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(one.contains(QPointF(39.5, 0.5)));
    EXPECT_TRUE(one.contains(QPointF(39.5, 19.5)));
}

TEST(BoxNode, BorderFollowsRoundedCornersAndOneSideOnly)
{
    BoxStyle ring;
    ring.width = 40;
    ring.height = 40;
    ring.radii = CornerRadii::all(20);
    ring.border = BoxBorder::all(Qt::red, 2);
    const QImage image = render(BoxNode(ring), {40, 40});
    EXPECT_LT(channelDistance(image.pixelColor(20, 0), QColor(Qt::red)), 8);
    EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);  // inside the ring
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);    // outside the round corner

    BoxStyle underline;
    underline.width = 40;
    underline.height = 20;
    underline.fill = QColor(Qt::blue);
    underline.border.bottom = {QColor(Qt::red), 2.2};
    const QImage u = render(BoxNode(underline), {40, 20});
    EXPECT_EQ(u.pixelColor(20, 19), QColor(Qt::red));
    EXPECT_EQ(u.pixelColor(20, 16), QColor(Qt::blue));
    EXPECT_EQ(u.pixelColor(0, 10), QColor(Qt::blue));
    EXPECT_EQ(u.pixelColor(20, 0), QColor(Qt::blue));
}

TEST(BoxNode, ShadowsReachAsFarAsTheirBlurAndFollowTheirOffset)
{
    BoxStyle style;
    style.width = 40;
    style.height = 20;
    style.fill = QColor(Qt::white);
    style.shadows = {{QColor(Qt::black), {0, 8}, 10}};
    const QImage image = render(BoxNode(style), {100, 100}, {30, 30});
    // Below the box (shifted down by 8) the shadow is strong, then fades out:
    // a blur radius of 10 is a sigma of 6.27.
    EXPECT_GT(image.pixelColor(50, 52).alpha(), 150);
    EXPECT_GT(image.pixelColor(50, 62).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 80).alpha(), 0);
    // Above, the offset leaves less of it than below.
    EXPECT_LT(image.pixelColor(50, 26).alpha(), image.pixelColor(50, 56).alpha());

    // A glow with spread: round, all sides, no offset.
    BoxStyle dot;
    dot.width = 9;
    dot.height = 9;
    dot.circle = true;
    dot.fill = QColor(Qt::cyan);
    dot.shadows = {{QColor(0, 255, 255, 230), {0, 0}, 8, 1}};
    const QImage d = render(BoxNode(dot), {40, 40}, {15, 15});
    EXPECT_EQ(d.pixelColor(19, 19), QColor(Qt::cyan));
    EXPECT_NEAR(d.pixelColor(19, 11).alpha(), d.pixelColor(11, 19).alpha(), 2);
    EXPECT_NEAR(d.pixelColor(19, 11).alpha(), d.pixelColor(19, 27).alpha(), 2);
    EXPECT_GT(d.pixelColor(19, 11).alpha(), 0);
}

TEST(GaussianBlur, StepEdgeMatchesTheNormalCurveAtSmallAndLargeSigmas)
{
    for (const double sigma : {3.0, 10.0, 18.0}) {
        QImage image(400, 8, QImage::Format_Alpha8);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = x < 200 ? 0 : 255;
        gaussianBlur(image, sigma);
        // The normal curve across the edge, which lies at x = 200 (pixel
        // centres at x + 0.5).
        const auto expected = [sigma](int x) {
            return 255 * 0.5 * (1 + std::erf((x + 0.5 - 200) / (sigma * M_SQRT2)));
        };
        for (const double at : {-2.0, -1.0, -0.5, 0.5, 1.0, 2.0}) {
            const int x = 200 + int(std::floor(at * sigma));
            EXPECT_NEAR(image.scanLine(4)[x], expected(x), 6) << "sigma " << sigma << " x " << x;
        }
        EXPECT_EQ(image.scanLine(4)[0], 0) << sigma;
        EXPECT_EQ(image.scanLine(4)[399], 255) << sigma;
    }
    EXPECT_DOUBLE_EQ(blurSigmaForRadius(0), 0);
    EXPECT_NEAR(blurSigmaForRadius(10), 6.2735, 1e-9);
}

TEST(ClipNode, CutsAntiAliasedAndFrostsWhatLiesBehind)
{
    BoxStyle clear;
    clear.width = 120;
    clear.height = 60;
    for (const double scale : {1.0, 2.0}) {
        // Behind, in device pixels: black left of logical x 110, white right of
        // it, the picture placed at logical (10, 10).
        const auto d = [scale](double v) { return int(std::lround(v * scale)); };
        QImage picture = blank({d(200), d(100)}, Qt::black);
        QPainter(&picture).fillRect(d(100), 0, d(100), d(100), Qt::white);
        const PaintBackdrop behind{picture, QPoint(d(10), d(10))};

        const ClipNode frosted(std::make_unique<BoxNode>(clear), CornerRadii::all(14), 10);
        QImage image = blank({d(240), d(140)});
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            frosted.paint(p, QRectF(50, 30, 120, 60), behind);
        }
        const auto at = [&](double x, double y) { return image.pixelColor(d(x), d(y)); };
        // Blurred across the edge: grey at it, still dark and light well away.
        EXPECT_NEAR(at(110, 60).red(), 128, 20) << scale;
        EXPECT_LT(at(60, 60).red(), 40) << scale;
        EXPECT_GT(at(160, 60).red(), 215) << scale;
        // Nothing outside the rounded outline.
        EXPECT_EQ(at(50.5, 30.5).alpha(), 0) << scale;
        EXPECT_EQ(at(40, 60).alpha(), 0) << scale;
        // Anti-aliased: the curve has partly covered pixels.
        int partial = 0;
        for (int x = d(50); x < d(64); ++x) {
            const int a = image.pixelColor(x, d(34)).alpha();
            partial += a > 0 && a < 255;
        }
        EXPECT_GT(partial, 0) << scale;
    }
}

TEST(TextNode, LineHeightLetterSpacingCaseAndOneLine)
{
    TextStyle style;
    style.size = 16;
    style.weight = 700;
    const QString name = QStringLiteral("Maya Lin");
    const TextNode plain(name, style);
    style.lineHeight = 1.15;
    const TextNode tall(name, style);
    EXPECT_DOUBLE_EQ(tall.size().height(), 16 * 1.15);
    EXPECT_DOUBLE_EQ(tall.size().width(), plain.size().width());
    // Letter spacing adds after every character.
    style.letterSpacing = 2;
    EXPECT_NEAR(TextNode(name, style).size().width(), plain.size().width() + 2 * name.size(), 0.5);

    style.uppercase = true;
    EXPECT_EQ(TextNode(QStringLiteral("Host · Ünal"), style).lines(), QStringList{QStringLiteral("HOST · ÜNAL")});
    // A one-line text keeps its first line and marks the cut.
    style.oneLine = true;
    EXPECT_EQ(TextNode(QStringLiteral("first\nsecond"), style).lines(), QStringList{QStringLiteral("FIRST…")});
    style.oneLine = false;
    EXPECT_EQ(TextNode(QStringLiteral("a\nb"), style).lines().size(), 2);
    // Markup is text.
    EXPECT_EQ(TextNode(QStringLiteral("<b>x</b>"), TextStyle{}).lines(), QStringList{QStringLiteral("<b>x</b>")});
}

TEST(TextNode, OneLineIsCutInANarrowBoxAndGradientsRunAcrossTheText)
{
    TextStyle style;
    style.size = 20;
    style.weight = 900;
    style.oneLine = true;
    style.colour = Qt::white;
    const TextNode text(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"), style);
    ASSERT_GT(text.size().width(), 150);
    QImage image = blank({300, 40});
    {
        QPainter p(&image);
        text.paint(p, QRectF(0, 0, 100, text.size().height()), {});
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 101; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;

    style.gradient = PaintFill::gradient(PaintFill::Direction::horizontal, {Qt::red, Qt::blue});
    const TextNode shaded(QStringLiteral("MMMMMMMMMMMM"), style);
    const QImage g = render(shaded, {300, 40});
    const auto inkNear = [&g](int from, int to) {
        QColor best(Qt::transparent);
        for (int x = from; x < to; ++x)
            for (int y = 0; y < g.height(); ++y)
                if (g.pixelColor(x, y).alpha() > best.alpha())
                    best = g.pixelColor(x, y);
        return best;
    };
    const int w = int(shaded.size().width());
    EXPECT_LT(channelDistance(inkNear(0, 12), QColor(Qt::red)), 40);
    EXPECT_LT(channelDistance(inkNear(w - 12, w), QColor(Qt::blue)), 40);
}

TEST(TextNode, ShadowsFollowTheText)
{
    TextStyle style;
    style.size = 24;
    style.weight = 900;
    style.colour = Qt::white;
    style.shadows = {{QColor(0, 0, 255), {0, 0}, 14}, {QColor(Qt::red), {0, 30}, 0}};
    const TextNode text(QStringLiteral("HH"), style);
    const QImage image = render(text, {120, 120}, {20, 20});
    // The sharp shadow: the text's ink again, 30 px lower.
    int red = 0, white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c == QColor(Qt::red);
            white += c == QColor(Qt::white);
        }
    }
    EXPECT_GT(white, 40);
    EXPECT_NEAR(red, white, white / 4);
    // The soft one: a blue haze around the text, beyond its box.
    const QColor haze = image.pixelColor(14, 20 + int(text.size().height() / 2));
    EXPECT_GT(haze.alpha(), 0);
    EXPECT_GT(haze.blue(), haze.red());
}

TEST(PaintNode, ScaleDownToFitNeverUp)
{
    struct Case
    {
        QSizeF content;
        QSizeF room;
        double scale;
    };
    const Case cases[]{
        {{100, 50}, {200, 100}, 1.0},   {{400, 50}, {200, 100}, 0.5}, {{100, 200}, {200, 100}, 0.5},
        {{400, 400}, {200, 100}, 0.25}, {{100, 50}, {0, 100}, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(scaleDownToFit(c.content, c.room), c.scale) << c.content.width() << "x" << c.content.height();
}

}  // namespace

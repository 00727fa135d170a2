// The last nine lower-third designs: the social handle, the warm accents, the
// slanted bars, the gold medallion and seal, and that every one of them draws
// a plate in each form.
#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

#include "app/core/speaker_card.h"
#include "app/looks/lower_thirds/designs/gold_seal_design.h"
#include "app/looks/lower_thirds/designs/gold_seal_medallion_painter.h"
#include "app/looks/lower_thirds/designs/slant_clipper.h"
#include "app/looks/lower_thirds/designs/social_handle_design.h"
#include "app/looks/lower_thirds/designs/sports_slant_design.h"
#include "app/looks/lower_thirds/designs/warm_elegant_design.h"
#include "app/looks/lower_thirds/lower_third_designs.h"
#include "app/looks/lower_thirds/lower_third_overlay.h"
#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/ui/paint/color_tools.h"

using namespace velmarine::looks;
using Id = LowerThirdTemplateId;

namespace {

const Id kLastNine[]{Id::editorialSerif, Id::warmElegant,   Id::lecture,       Id::socialHandle, Id::sportsSlant,
                     Id::softPastel,     Id::newsroomSplit, Id::fineUnderline, Id::goldSeal};

const QColor kGrey(128, 128, 128);

LowerThirdSpeaker speaker(const QString &name, const QString &title)
{
    return {name, title, velmarine::core::speakerInitials(name), true};
}

LowerThirdOverlay overlayOf(Id id, const QString &name, const QString &title, bool compact,
                            std::optional<QRgb> brand = std::nullopt)
{
    return LowerThirdOverlay(speaker(name, title), withBrandAccent(lowerThirdTemplateFor(id), brand), compact);
}

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The overlay over a flat grey, its top-left corner at (40, 40).
QImage render(const LowerThirdOverlay &overlay)
{
    QImage image(overlay.size().toSize() + QSize(80, 80), QImage::Format_ARGB32_Premultiplied);
    image.fill(kGrey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    overlay.paint(p, {40, 40});
    return image;
}

QColor at(const QImage &image, double x, double y)
{
    return image.pixelColor(int(std::floor(x)), int(std::floor(y)));
}

TEST(LowerThirdDesigns, EveryIndexPastTheOwnDesignsIsTheGoldSeal)
{
    const LowerThirdDesign *seal = lowerThirdDesign(Id::goldSeal);
    ASSERT_NE(dynamic_cast<const GoldSealDesign *>(seal), nullptr);
    for (const int index : {16, 17, 40, -1})
        EXPECT_EQ(lowerThirdDesign(Id(index)), seal) << index;
    for (const Id id : kLastNine)
        EXPECT_NE(lowerThirdDesign(id), nullptr) << toString(id).toStdString();
}

TEST(LowerThirdDesigns, EveryFormDrawsAPlate)
{
    const QString longTitle = QStringLiteral("Head of Research and Development, Northern Region Studios");
    for (const Id id : kLastNine) {
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(toString(id).toStdString() + (compact ? " compact" : " normal"));
            const QSizeF titled = overlayOf(id, "Maya Lin", "Product Lead", compact).size();
            const QSizeF untitled = overlayOf(id, "Maya Lin", "", compact).size();
            const QSizeF longer = overlayOf(id, "Maya Lin", longTitle, compact).size();
            ASSERT_FALSE(titled.isEmpty());
            ASSERT_FALSE(untitled.isEmpty());
            // A title never makes a plate smaller; a long one widens it (the
            // stage scales the plate down, it is never cut).
            EXPECT_GE(titled.height(), untitled.height());
            EXPECT_GT(longer.width(), titled.width() + 100);
            // An empty name keeps every box, bar and badge.
            EXPECT_EQ(overlayOf(id, "", "Product Lead", compact).size().height(), titled.height());

            for (const QString &title : {QString(), QStringLiteral("Product Lead"), longTitle}) {
                const LowerThirdOverlay overlay = overlayOf(id, "Maya Lin", title, compact);
                const QImage image = render(overlay);
                int drawn = 0;
                for (int y = 40; y < 40 + int(overlay.size().height()); ++y)
                    for (int x = 40; x < 40 + int(overlay.size().width()); ++x)
                        drawn += distance(image.pixelColor(x, y), kGrey) > 24;
                EXPECT_GT(drawn, overlay.size().width() * overlay.size().height() / 10) << title.toStdString();
            }
        }
        // Compact is smaller.
        EXPECT_LT(overlayOf(id, "Maya Lin", "Product Lead", true).size().width(),
                  overlayOf(id, "Maya Lin", "Product Lead", false).size().width());
    }
}

TEST(LowerThirdDesigns, TitleOfOneSpaceIsATitleExceptAsAHandle)
{
    for (const Id id : kLastNine) {
        const double untitled = overlayOf(id, "Maya Lin", "", false).size().height();
        const double spaced = overlayOf(id, "Maya Lin", " ", false).size().height();
        const double titled = overlayOf(id, "Maya Lin", "Product Lead", false).size().height();
        EXPECT_EQ(spaced, id == Id::socialHandle ? untitled : titled) << toString(id).toStdString();
    }
}

TEST(SocialHandle, HandleOfTitle)
{
    const std::pair<const char *, const char *> cases[]{
        {"@maya", "maya"},
        {"@@maya", "maya"},
        {"  @maya_lin  ", "maya_lin"},
        {"maya@studio", "maya@studio"},
        {"@maya@studio", "maya@studio"},
        {"maya", "maya"},
        {"@@@", ""},
        {"  @@  ", ""},
        {"   ", ""},
        {"", ""},
        // Only at-signs at the very start go, after the trim.
        {"@ maya", " maya"},
        {"\t@maya\n", "maya"},
    };
    for (const auto &[title, handle] : cases)
        EXPECT_EQ(SocialHandleDesign::handleOf(QString::fromUtf8(title)), QString::fromUtf8(handle)) << title;
}

TEST(SocialHandle, PillOnlyForAHandle)
{
    for (const bool compact : {false, true}) {
        const QSizeF card = overlayOf(Id::socialHandle, "Maya Lin", "", compact).size();
        // At-signs and spaces only: the name card alone.
        EXPECT_EQ(overlayOf(Id::socialHandle, "Maya Lin", "  @@ ", compact).size(), card);
        // Leading at-signs are not drawn: the icon stands for them.
        const QSizeF bare = overlayOf(Id::socialHandle, "Maya Lin", "mayalin", compact).size();
        EXPECT_EQ(overlayOf(Id::socialHandle, "Maya Lin", "@@mayalin", compact).size(), bare);
        EXPECT_GT(bare.height(), card.height() + 20);
        // At-signs further in are drawn.
        EXPECT_GT(overlayOf(Id::socialHandle, "Maya Lin", "maya@lin", compact).size().width(), bare.width() - 1);
    }
    // The pill takes the accent: probed left of its icon, below the card.
    const LowerThirdOverlay overlay = overlayOf(Id::socialHandle, "Maya Lin", "@mayalin", false);
    const QImage image = render(overlay);
    const double cardHeight = overlayOf(Id::socialHandle, "Maya Lin", "", false).size().height();
    const double pillMiddle = 40 + cardHeight + 5 + (overlay.size().height() - cardHeight - 5) / 2;
    EXPECT_LT(distance(at(image, 40 + 2.5, pillMiddle), QColor(0xF4, 0x3F, 0x72)), 8);
    // The icon's white disc right after the pill's left inset.
    EXPECT_EQ(at(image, 40 + 5 + 10.5, pillMiddle - 8.5), QColor(Qt::white));
}

TEST(WarmElegant, AccentsDarkenByTheirRules)
{
    struct Case
    {
        QRgb accent;
        bool dividerDarkened;
    };
    // Greys on either side of luminance 0.6, a light brand colour and the
    // table's own terracotta.
    const Case cases[]{
        {0xFFF5F5F5, true}, {0xFFCCCCCC, true}, {0xFFCBCBCB, false}, {0xFFB4693C, false}, {0xFF101014, false}};
    for (const Case &c : cases) {
        const QColor accent = QColor::fromRgba(c.accent);
        SCOPED_TRACE(accent.name().toStdString());
        ASSERT_EQ(velmarine::ui::relativeLuminance(accent) > 0.6, c.dividerDarkened);
        const QColor readable = velmarine::ui::darkenUntilReadable(accent);
        EXPECT_LE(velmarine::ui::relativeLuminance(readable), 0.16);
        EXPECT_EQ(WarmElegantDesign::dividerColour(accent), c.dividerDarkened ? readable : accent);
        EXPECT_EQ(WarmElegantDesign::titleColour(accent), readable);
    }

    // The diamond in the middle of the divider shows the divider colour.
    for (const QRgb brand : {0xFFF5F5F5u, 0xFFB4693Cu}) {
        const QColor accent = QColor::fromRgba(brand);
        const QColor expected = WarmElegantDesign::dividerColour(accent);
        const LowerThirdOverlay overlay = overlayOf(Id::warmElegant, "Maya Lin", "Product Lead", false, brand);
        const QImage image = render(overlay);
        // Border 0.9 and inset 10, the serif name line (18 × 1.15), then the
        // divider's top inset 4 and half the diamond's row.
        const double x = 40 + overlay.size().width() / 2;
        const double y = 40 + 0.9 + 10 + 18 * 1.15 + 4 + 2.25;
        int best = 255;
        for (double dy = -1; dy <= 1; dy += 1)
            for (double dx = -1; dx <= 1; dx += 1)
                best = std::min(best, distance(at(image, x + dx, y + dy), expected));
        EXPECT_LT(best, 10) << accent.name().toStdString();
    }
}

TEST(SlantClipper, ParallelogramCorners)
{
    const SlantClipper clipper(11);
    const QPainterPath clip = clipper.getClip(QSizeF(100, 30));
    const QPolygonF corners = clip.toFillPolygon();
    EXPECT_EQ(corners.value(0), QPointF(11, 0));
    EXPECT_EQ(corners.value(1), QPointF(100, 0));
    EXPECT_EQ(corners.value(2), QPointF(89, 30));
    EXPECT_EQ(corners.value(3), QPointF(0, 30));
    const std::pair<QPointF, bool> probes[]{
        {{5, 1}, false},  {{12, 1}, true},  {{99, 1}, true}, {{95, 29}, false}, {{1, 29}, true},
        {{50, 15}, true}, {{4, 15}, false}, {{7, 15}, true}, {{93, 15}, true},  {{96, 15}, false},
    };
    for (const auto &[point, inside] : probes)
        EXPECT_EQ(clip.contains(point), inside) << point.x() << "," << point.y();

    EXPECT_FALSE(SlantClipper(11).shouldReclip(SlantClipper(11)));
    EXPECT_TRUE(SlantClipper(8).shouldReclip(SlantClipper(11)));
    EXPECT_EQ(SlantClipper(0).getClip(QSizeF(10, 5)).boundingRect(), QRectF(0, 0, 10, 5));
}

TEST(SportsSlant, StripeShiftAndIndentFollowTheSlant)
{
    const QColor accent(0xFA, 0xCC, 0x15);
    const QColor plateFill = QColor::fromRgba(0xF20B1220);
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "normal");
        const double s = SportsSlantDesign::slant(compact);
        EXPECT_EQ(s, compact ? 8 : 11);
        const LowerThirdOverlay overlay = overlayOf(Id::sportsSlant, "Maya Lin", "Product Lead", compact);
        const LowerThirdOverlay untitled = overlayOf(Id::sportsSlant, "Maya Lin", "", compact);
        const QImage image = render(overlay);
        // Half way down the name row, each slanted box starts s/2 right of its
        // own left edge. The stripe is 7 + s wide; the name plate, laid out
        // after it, is painted s - 3 further left, so it starts at 10.
        const double y = 40 + untitled.size().height() / 2;
        EXPECT_LT(distance(at(image, 40 + s / 2 + 2, y), accent), 8);
        EXPECT_LT(distance(at(image, 40 + 7 + s / 2 - 1.5, y), accent), 8);
        EXPECT_LT(distance(at(image, 40 + 10 + s / 2 - 1.5, y), kGrey), 8);
        EXPECT_LT(distance(at(image, 40 + 10 + s / 2 + 2, y), plateFill), 12);
        // The layout keeps the plate's place: the row is as wide as the stripe
        // and the unshifted plate.
        // The title plate is indented 4 + s and slanted by s as well.
        const double titleY = 40 + overlay.size().height() - (compact ? 8 : 10);
        const double titleLeft = 40 + 4 + s + s / 2;
        EXPECT_LT(distance(at(image, titleLeft - 2, titleY), kGrey), 8);
        EXPECT_LT(distance(at(image, titleLeft + 2, titleY), accent), 8);
    }
}

TEST(GoldSealMedallion, GeometryInAnySize)
{
    const QColor gold = QColor::fromRgba(0xFFD4AF37);
    // Wider than tall: r is half the height, and the medallion stays centred.
    QImage image(400, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        GoldSealMedallionPainter(gold).paint(p, image.size());
    }
    const QPointF c(200, 120);
    const double r = 120;
    const auto alphaAt = [&](double angle, double radius) {
        return at(image, c.x() + std::cos(angle) * radius, c.y() + std::sin(angle) * radius).alpha();
    };
    const double step = 6.283185 / 28;
    for (int j = 0; j < 28; ++j) {
        // A rim dot on every 28th of the turn, scallops between them.
        EXPECT_EQ(alphaAt(j * step, 0.97 * r), 255) << j;
        EXPECT_EQ(alphaAt((j + 0.5) * step, 0.98 * r), 0) << j;
        EXPECT_EQ(alphaAt((j + 0.5) * step, 0.89 * r), 255) << j;
    }
    // Nothing beyond the rim, on the long axis too.
    for (const double x : {200 - 1.05 * r, 200 + 1.05 * r, 10.0, 390.0})
        EXPECT_EQ(at(image, x, 120).alpha(), 0) << x;
    EXPECT_EQ(at(image, 200 + 0.75 * r, 120 - 0.75 * r).alpha(), 0);
    // The sheen: the colour in the middle, lighter towards the top-left,
    // darker towards the bottom-right.
    EXPECT_LT(distance(at(image, 200, 120), gold), 6);
    EXPECT_GT(at(image, 200 - 0.5 * r, 120 - 0.5 * r).lightness(), gold.lightness() + 15);
    EXPECT_LT(at(image, 200 + 0.5 * r, 120 + 0.5 * r).lightness(), gold.lightness() - 15);
    // The two fine rings are darker than the disc beside them.
    const auto darkest = [&](double from, double to) {
        int lightest = 255;
        for (double x = from; x <= to; x += 0.5)
            lightest = std::min(lightest, at(image, 200, 120 - x).lightness());
        return lightest;
    };
    const int disc = at(image, 200, 120 - 0.71 * r).lightness();
    EXPECT_LT(darkest(0.75 * r, 0.77 * r), disc - 40);
    EXPECT_LT(darkest(0.65 * r, 0.67 * r), disc - 15);

    // Tall and thin: r follows the width.
    QImage tall(60, 200, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::transparent);
    {
        QPainter p(&tall);
        GoldSealMedallionPainter(gold).paint(p, tall.size());
    }
    EXPECT_EQ(tall.pixelColor(30, 100).alpha(), 255);
    EXPECT_EQ(tall.pixelColor(30, 100 - 40).alpha(), 0);
    EXPECT_EQ(tall.pixelColor(30, 100 + 40).alpha(), 0);

    EXPECT_FALSE(GoldSealMedallionPainter(gold).shouldRepaint(GoldSealMedallionPainter(gold)));
    EXPECT_TRUE(GoldSealMedallionPainter(gold).shouldRepaint(GoldSealMedallionPainter(QColor(0x84, 0xCC, 0x16))));
}

TEST(GoldSeal, MedallionAndPlateGeometry)
{
    const QColor background = QColor::fromRgba(0xF20D1530);
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "normal");
        const double m = compact ? 42 : 54;
        // A short plate: the medallion sets the height; the plate is at least
        // 0.84 m high and centred on it.
        const LowerThirdOverlay overlay = overlayOf(Id::goldSeal, "Maya Lin", "", compact);
        EXPECT_EQ(overlay.size().height(), m);
        const QImage image = render(overlay);
        const double plateTop = 40 + (m - 0.84 * m) / 2;
        const double probeX = 40 + m + 4;  // right of the medallion
        // Above it only the soft edge of its shadow.
        EXPECT_GT(distance(at(image, probeX, plateTop - 1.5), background), 60);
        EXPECT_LT(distance(at(image, probeX, plateTop + 3), background), 12);
        EXPECT_LT(distance(at(image, probeX, 40 + m - (m - 0.84 * m) / 2 - 3), background), 12);
        // The medallion: gold between its rings and rim, left and right of
        // the initials, at the left edge.
        const QColor gold(0xD4, 0xAF, 0x37);
        EXPECT_LT(distance(at(image, 40 + m / 2, 40 + m / 2 - 0.42 * m), gold), 50);
        EXPECT_GT(distance(at(image, 40 + 0.05 * m, 40 + m / 2), kGrey), 30);
        // Nothing shows past the stack: the plate's shadow is cut at its edge.
        EXPECT_EQ(at(image, probeX, 40 + m + 1), kGrey);

        // The text starts m/2 + 12 (9 compact) into the plate, itself m/2 in:
        // an empty name takes no width.
        const double textLeft = m + (compact ? 9 : 12);
        EXPECT_NEAR(overlayOf(Id::goldSeal, "", "", compact).size().width(), textLeft + (compact ? 16 : 22), 0.01);
    }
}

}  // namespace

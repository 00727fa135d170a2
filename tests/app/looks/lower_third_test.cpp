// The lower-third table, the current design with the brand colour, the
// overlay's sizes and dispatch, and what the first eight designs draw.
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/core/speaker_card.h"
#include "app/core/studio_model.h"
#include "app/looks/design_tab.h"
#include "app/looks/look_color_filter.h"
#include "app/looks/looks_model.h"
#include "app/looks/lower_thirds/lower_third_designs.h"
#include "app/looks/lower_thirds/lower_third_overlay.h"
#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/looks/studio_looks.h"

using namespace velmarine::looks;
using Id = LowerThirdTemplateId;

namespace {

// The eight ids at table positions 0 to 7. The size rules and the StudioLooks test loop over this
// list, so a design missing here gets neither check.
const Id kDrawn[]{Id::cleanMinimal, Id::classicBroadcast, Id::royalBlackGold,  Id::neonGlass,
                  Id::breakingNews, Id::podcastPill,      Id::corporateRibbon, Id::cyberGradient};

// The initials are derived from the name, so a test that changes the name changes them too.
// Passing false for show gives the switched-off speaker whose plate must measure zero.
LowerThirdSpeaker speaker(QString name, QString title, bool show = true)
{
    return {name, title, velmarine::core::speakerInitials(name), show};
}

// Measures without painting. The record comes straight from the table, so no brand colour is
// involved.
QSizeF plateSize(Id id, const LowerThirdSpeaker &who, bool compact)
{
    return LowerThirdOverlay(who, lowerThirdTemplateFor(id), compact).size();
}

// The largest difference in one channel, not a sum, and alpha is ignored. Grey (128, 128, 128)
// against 0x3B82F6 (59, 130, 246) differs by 69, 2 and 118, so the result is 118.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST(LowerThirdTemplates, TableInEnumerationOrder)
{
    const auto &table = lowerThirdTemplates();
    // An assert, because the loops below index up to 16 and must not run on a shorter table.
    ASSERT_EQ(table.size(), 17u);
    // Position equals enumeration value. Other tests here rely on it when they read the Breaking
    // News record as entry 4 or cast a loop counter to an id.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(int(table[std::size_t(i)].id), i);
    const QStringList names{"Clean Minimal",    "Classic Broadcast", "Royal Black & Gold",
                            "Neon Glass",       "Breaking News",     "Podcast Pill",
                            "Corporate Ribbon", "Cyber Gradient",    "Editorial Documentary",
                            "Warm Elegant",     "Lecture",           "Social Handle",
                            "Sports Slant",     "Soft Pastel",       "Newsroom Split",
                            "Fine Underline",   "Gold Seal"};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(table[std::size_t(i)].name, names[i]);
    // Colours are 0xAARRGGBB, so the first byte is opacity: FF is solid, F2 is 242 of 255 (about
    // 95%), and 00 means no visible background at all.
    EXPECT_EQ(table[6].background, 0xFFF8FAFCu);
    EXPECT_EQ(table[13].background, 0xFFFCE7F3u);
    EXPECT_EQ(table[15].accent, 0xFF7DD3FCu);
    EXPECT_EQ(table[15].background, 0x00000000u);
    EXPECT_EQ(table[2].background, 0xF20A0A0Eu);
    EXPECT_EQ(table[0].description, QStringLiteral("Sleek vertical accent bar with frosted liquid glass backing"));
    EXPECT_EQ(toString(Id::sportsSlant), QStringLiteral("LowerThirdTemplateId.sportsSlant"));
    EXPECT_EQ(toString(DesignTab::lighting), QStringLiteral("DesignTab.lighting"));
}

TEST(LowerThirdTemplates, BrandColourReplacesOnlyTheAccent)
{
    LooksModel model;
    // No brand colour is passed, so the table record must come back unaltered; a fresh model
    // starts on the first one.
    EXPECT_EQ(model.currentLowerThirdTemplate(std::nullopt), lowerThirdTemplates()[0]);
    QSignalSpy changed(&model, &LooksModel::changed);
    model.selectLowerThirdTemplate(lowerThirdTemplateFor(Id::breakingNews));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.currentLowerThirdTemplate(std::nullopt), lowerThirdTemplates()[4]);
    // The brand colour is an argument of the read, not part of the selection made above.
    const LowerThirdTemplate branded = model.currentLowerThirdTemplate(0xFF3B82F6);
    EXPECT_EQ(branded.accent, 0xFF3B82F6u);
    // Putting the table's accent back into a copy and comparing whole records shows that no other
    // field was touched.
    LowerThirdTemplate rest = branded;
    rest.accent = lowerThirdTemplates()[4].accent;
    EXPECT_EQ(rest, lowerThirdTemplates()[4]);
    // A value outside the table falls back to the first record.
    EXPECT_EQ(lowerThirdTemplateFor(Id(40)).id, Id::cleanMinimal);
}

TEST(LowerThirdOverlay, DispatchAndSizes)
{
    // Indexes 0 to 16 map to themselves; everything else tried here, negative included, lands on
    // 16. This differs from the table lookup, where an unknown id falls back to record 0.
    const std::pair<int, int> dispatch[]{{0, 0}, {7, 7}, {8, 8}, {15, 15}, {16, 16}, {17, 16}, {99, 16}, {-1, 16}};
    for (const auto &[index, design] : dispatch)
        EXPECT_EQ(lowerThirdDesignIndex(index), design) << index;
    // Exact comparison works because 16, 13, 12.5 and 10.5 all have exact binary forms.
    EXPECT_EQ(LowerThirdOverlay::nameSize(false), 16.0);
    EXPECT_EQ(LowerThirdOverlay::nameSize(true), 13.0);
    EXPECT_EQ(LowerThirdOverlay::titleSize(false), 12.5);
    EXPECT_EQ(LowerThirdOverlay::titleSize(true), 10.5);

    // A speaker whose own switch is off: nothing, in every design.
    for (int i = 0; i < kLowerThirdTemplateCount; ++i) {
        // The size must be exactly zero by zero; a default QSizeF is -1 by -1 and would not match.
        for (const bool compact : {false, true})
            EXPECT_EQ(plateSize(Id(i), speaker("Maya Lin", "Host", false), compact), QSizeF(0, 0)) << i;
    }
}

TEST(LowerThirdOverlay, EveryDrawnDesignFollowsTheTextRules)
{
    for (const Id id : kDrawn) {
        // Names the design in every failure below, since the checks themselves don't print it.
        SCOPED_TRACE(toString(id).toStdString());
        const QSizeF full = plateSize(id, speaker("Maya Lin", "Product Lead"), false);
        const QSizeF compact = plateSize(id, speaker("Maya Lin", "Product Lead"), true);
        // The later checks compare against this size, so an empty one would make them meaningless.
        ASSERT_FALSE(full.isEmpty());
        // Compact is smaller every way.
        EXPECT_LT(compact.width(), full.width());
        EXPECT_LT(compact.height(), full.height());
        // Without a title the plate loses height (the pill's avatar ring is
        // taller than its two lines); a title of one space is a title (not trimmed).
        const QSizeF untitled = plateSize(id, speaker("Maya Lin", ""), false);
        if (id == Id::podcastPill)
            EXPECT_EQ(untitled.height(), full.height());
        else
            EXPECT_LT(untitled.height(), full.height());
        EXPECT_EQ(plateSize(id, speaker("Maya Lin", " "), false).height(), full.height());
        // An empty name keeps every box and bar: same height, still some width.
        const QSizeF nameless = plateSize(id, speaker("", "Product Lead"), false);
        EXPECT_EQ(nameless.height(), full.height());
        EXPECT_GT(nameless.width(), 0);
        // A long name widens the plate: the stage scales it down, never cuts it.
        EXPECT_GT(plateSize(id, speaker(QString(60, QLatin1Char('W')), "Product Lead"), false).width(),
                  full.width() + 300);
    }
}

// Renders an overlay over a flat backdrop, with room around it for shadows.
QImage renderOver(const LowerThirdOverlay &overlay, QColor backdrop, const QImage &behind = {})
{
    // The 80 extra pixels leave a 40 margin on each side of a plate painted at (40, 40). When a
    // picture is given, its own size is used and the backdrop colour is ignored; painting goes to
    // a copy, so the picture handed in for blurring stays unpainted.
    QImage image = behind.isNull()
        ? QImage(overlay.size().toSize() + QSize(80, 80), QImage::Format_ARGB32_Premultiplied)
        : behind.copy();
    // A new QImage holds uninitialised pixels, so it must be filled before translucent parts are
    // blended onto it.
    if (behind.isNull())
        image.fill(backdrop);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    overlay.paint(p, {40, 40}, {behind, QPoint(0, 0)});
    return image;
}

TEST(BreakingNews, BrandColourOnPillAndLineButNotOnThePlate)
{
    const QColor grey(128, 128, 128);
    for (const std::optional<QRgb> brand : {std::optional<QRgb>(), std::optional<QRgb>(0xFF3B82F6)}) {
        const LowerThirdTemplate look = withBrandAccent(lowerThirdTemplateFor(Id::breakingNews), brand);
        const QColor accent = QColor::fromRgba(look.accent);
        const LowerThirdOverlay overlay(speaker("Maya Lin", "Product Lead"), look, false);
        const QImage image = renderOver(overlay, grey);
        // QRectF's bottom is top plus height, so one less stays inside the bottom line: with a
        // bottom of 103.4 the line starts at 101.2 and row 102 is read.
        const QRectF plate(QPointF(40, 40), overlay.size());
        // The pill: 10 in from the left, its fill just right of its round end.
        EXPECT_LT(distance(image.pixelColor(int(plate.left()) + 10 + 12, int(plate.top()) + 2), accent), 4);
        // The bottom line of the name plate, 2.2 high.
        EXPECT_LT(distance(image.pixelColor(int(plate.center().x()), int(plate.bottom()) - 1), accent), 4);
        // Inside the name plate: its own dark gradient whatever the accent.
        const QColor inside = image.pixelColor(int(plate.right()) - 6, int(plate.bottom()) - 8);
        // The expected colour is the same in both passes. The blue brand colour is 198 away from
        // it, so an accent leaking in would show clearly.
        EXPECT_LT(distance(inside, QColor(0x13, 0x1A, 0x30)), 12) << inside.name().toStdString();
        // Clipped to radius 10: the very corner shows the backdrop.
        EXPECT_LT(distance(image.pixelColor(int(plate.left()), int(plate.bottom()) - 1), grey), 24);
    }
}

TEST(RoyalBlackGold, FrostsThePictureBehindItsPlate)
{
    // Fine stripes behind: frosted, they even out under the plate.
    QImage stripes(420, 160, QImage::Format_ARGB32_Premultiplied);
    // Stripes are two pixels wide: columns 0 and 1 are black, 2 and 3 white, 4 and 5 black again.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 2) % 2 ? 0xFFFFFFFF : 0xFF000000);
    const LowerThirdOverlay overlay(speaker("Maya Lin", ""), lowerThirdTemplateFor(Id::royalBlackGold), false);
    const auto ripple = [&overlay](const QImage &image) {
        // Between neighbouring stripes, on a row through the plate's right part.
        const int y = 40 + int(overlay.size().height() / 2);
        // Columns x and x + 2 always fall on opposite stripes: 100 is black, 102 white. Starting
        // 12 in from the right edge keeps both samples inside the plate.
        const int x = 40 + int(overlay.size().width()) - 12;
        return std::abs(image.pixelColor(x, y).red() - image.pixelColor(x + 2, y).red());
    };
    // The control: the same stripes and plate without blurring. Its ripple must stay visible,
    // otherwise an opaque plate would pass the frosted check as well.
    QImage sharp = stripes.copy();
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter p(&sharp);
        overlay.paint(p, {40, 40}, {});  // nothing handed in to blur
    }
    const QImage frosted = renderOver(overlay, Qt::black, stripes);
    EXPECT_GT(ripple(sharp), 15);
    EXPECT_LT(ripple(frosted), 3);
}

TEST(CleanMinimal, AccentBarTakesTheBrandColour)
{
    // Runs once with the table's accent and once with a red brand colour, on the compact plate.
    // Over black, a bar at 90% opacity would turn red 239 into about 215, well outside the
    // tolerance of 3.
    for (const std::optional<QRgb> brand : {std::optional<QRgb>(), std::optional<QRgb>(0xFFEF4444)}) {
        const LowerThirdTemplate look = withBrandAccent(lowerThirdTemplateFor(Id::cleanMinimal), brand);
        const LowerThirdOverlay overlay(speaker("Maya Lin", "Product Lead"), look, true);
        const QImage image = renderOver(overlay, Qt::black);
        const QRectF plate(QPointF(40, 40), overlay.size());
        EXPECT_LT(
            distance(image.pixelColor(int(plate.left()) + 2, int(plate.center().y())), QColor::fromRgba(look.accent)),
            3);
    }
}

TEST(StudioLooks, FilterAndDesignFollowTheModel)
{
    // Declared before the studio model so the directory is removed after it; the preferences path
    // points to a file that does not exist yet.
    QTemporaryDir dir;
    const velmarine::core::StudioModel studio(dir.filePath(QStringLiteral("prefs.json")));
    StudioLooks looks;
    // The spy listens to the looks object while the change is made on its inner model, so this
    // checks that the signal is passed on.
    QSignalSpy changed(&looks, &velmarine::core::StageLooks::changed);
    EXPECT_TRUE(looks.colorFilter(studio).isIdentity());
    looks.model().toggleBeauty();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(looks.colorFilter(studio), lookColorFilter(looks.model().look()));
    EXPECT_FALSE(looks.colorFilter(studio).isIdentity());

    for (const Id id : kDrawn) {
        // The selection goes through the model, and the painter is fetched again afterwards, so
        // each pass sees the newly chosen design.
        looks.model().selectLowerThirdTemplate(lowerThirdTemplateFor(id));
        const velmarine::core::LowerThirdPainter *design = looks.lowerThird(studio);
        ASSERT_NE(design, nullptr) << toString(id).toStdString();
        const velmarine::core::LowerThirdPainter::State plate{.name = QStringLiteral("Maya"),
                                                              .title = QStringLiteral("Host"),
                                                              .initials = QStringLiteral("M"),
                                                              .brandColor = std::nullopt,
                                                              .compact = false};
        // Measuring through the core's painter interface must agree with measuring the overlay
        // directly, for the same name and title.
        EXPECT_EQ(design->size(plate), plateSize(id, speaker("Maya", "Host"), false));
    }
}

}  // namespace

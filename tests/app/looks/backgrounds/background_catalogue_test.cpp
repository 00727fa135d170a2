// The catalogue of virtual backgrounds: every mode's label, group, gradient
// and source, and the packaged pictures behind the picture modes.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/backgrounds/background_picture.h"

using namespace velmarine::looks;
using Mode = VirtualBackgroundMode;
using Category = BackgroundCategory;

namespace {

// One expected catalogue entry. The row's place in the table stands for the mode's number, so a
// new mode needs its row at the matching position.
struct Row
{
    Mode mode;
    const char *label;
    Category category;
    // The three kinds exclude each other. A painted mode has a full scene and no asset path, a
    // picture mode has a path and no full scene, and a gradient-only mode has neither.
    enum Source { gradientOnly, painted, picture } source;
};

// There are 3 basic, 5 nature, 6 studio and 20 photo rows, 34 in all, at indices 0 to 33. The test
// below walks them by index, so rows must not be sorted or regrouped on their own.
const Row kRows[]{
    {Mode::none, "Studio (default)", Category::basic, Row::gradientOnly},
    {Mode::blurSoft, "Soft blur", Category::basic, Row::gradientOnly},
    {Mode::blurStrong, "Deep blur", Category::basic, Row::gradientOnly},
    {Mode::natureForest, "Forest valley", Category::nature, Row::picture},
    {Mode::mistyForest, "Misty forest", Category::nature, Row::painted},
    {Mode::sunsetMountains, "Sunset mountains", Category::nature, Row::painted},
    {Mode::oceanBeach, "Ocean beach", Category::nature, Row::painted},
    {Mode::meadow, "Sunny meadow", Category::nature, Row::painted},
    {Mode::podcastInterior, "Podcast studio", Category::studio, Row::picture},
    {Mode::neonStudio, "Neon studio", Category::studio, Row::painted},
    {Mode::modernLoft, "Modern loft", Category::studio, Row::painted},
    {Mode::newsDesk, "News desk", Category::studio, Row::painted},
    {Mode::luxuryBlackGold, "Black & gold", Category::studio, Row::painted},
    {Mode::studioDark, "Dark studio", Category::studio, Row::painted},
    {Mode::photoWarmMinimalist, "Warm minimalist", Category::photo, Row::picture},
    {Mode::photoTealLivingRoom, "Teal living room", Category::photo, Row::picture},
    {Mode::photoLitBookshelf, "Lit bookshelf", Category::photo, Row::picture},
    {Mode::photoNeutralPanels, "Neutral panels", Category::photo, Row::picture},
    {Mode::photoNeutralLounge, "Neutral lounge", Category::photo, Row::picture},
    {Mode::photoCottageDoor, "Cottage door", Category::photo, Row::picture},
    {Mode::photoFlowerGarden, "Flower garden", Category::photo, Row::picture},
    {Mode::photoGardenPergola, "Garden pergola", Category::photo, Row::picture},
    {Mode::photoFrontPorch, "Front porch", Category::photo, Row::picture},
    {Mode::photoNewsSet, "News set", Category::photo, Row::picture},
    {Mode::photoBusStop, "Bus stop", Category::photo, Row::picture},
    {Mode::photoSoftGallery, "Soft gallery", Category::photo, Row::picture},
    {Mode::photoModernLounge, "Modern lounge", Category::photo, Row::picture},
    {Mode::photoClassroom, "Classroom", Category::photo, Row::picture},
    {Mode::photoLibrary, "Library", Category::photo, Row::picture},
    {Mode::photoCafeCorner, "Cafe corner", Category::photo, Row::picture},
    {Mode::photoExecutiveOffice, "Executive office", Category::photo, Row::picture},
    {Mode::photoMountainLake, "Mountain lake", Category::photo, Row::picture},
    {Mode::photoNavyStage, "Navy stage", Category::photo, Row::picture},
    {Mode::photoAmberPodcast, "Amber podcast", Category::photo, Row::picture},
};

// Colours are compared as 8-bit ARGB values because QColor's own equality also looks at the colour
// model and at 16-bit components, so two colours that print the same hex value can still differ.
QList<QRgb> rgbs(const QList<QColor> &colours)
{
    QList<QRgb> out;
    for (const QColor &c : colours)
        out.append(c.rgba());
    return out;
}

}  // namespace

TEST(BackgroundCatalogueTest, EveryModeHasItsLabelGroupAndOneKindOfSource)
{
    // Must stop the test when it fails: the loop indexes the table up to the catalogue's count and
    // would read past the end of a shorter table.
    ASSERT_EQ(std::size(kRows), std::size_t(kVirtualBackgroundModeCount));
    for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
        const Row &row = kRows[i];
        SCOPED_TRACE(row.label);
        // Also fatal, since after one row out of place the rows that follow would mostly report
        // the same shift again.
        ASSERT_EQ(int(row.mode), i);  // the table is in catalogue order
        EXPECT_EQ(backgroundLabel(row.mode), QString::fromUtf8(row.label));
        EXPECT_EQ(backgroundCategoryOf(row.mode), row.category);
        // The photo question has to agree with the group: true for the 20 photo rows and false for
        // the forest and podcast modes, although these have pictures too.
        EXPECT_EQ(isPhotoBackground(row.mode), row.category == Category::photo);
        EXPECT_EQ(hasFullScene(row.mode), row.source == Row::painted);
        EXPECT_EQ(backgroundAssetPath(row.mode).has_value(), row.source == Row::picture);
        const QList<QColor> gradient = backgroundGradientColors(row.mode);
        // Picture and painted modes have a gradient as well, so no mode may return an empty list.
        EXPECT_TRUE(gradient.size() == 2 || gradient.size() == 3);
        for (const QColor &c : gradient)
            EXPECT_EQ(c.alpha(), 255);
    }
    // The groups follow the index ranges 0-2, 3-7, 8-13, 14-33.
    EXPECT_EQ(backgroundCategoryOf(Mode(2)), Category::basic);
    // These checks use bare numbers on both sides of each border, such as 7 for nature and 8 for
    // studio. They still fail if the table and the catalogue are changed together in a way that
    // moves a group.
    EXPECT_EQ(backgroundCategoryOf(Mode(3)), Category::nature);
    EXPECT_EQ(backgroundCategoryOf(Mode(7)), Category::nature);
    EXPECT_EQ(backgroundCategoryOf(Mode(8)), Category::studio);
    EXPECT_EQ(backgroundCategoryOf(Mode(13)), Category::studio);
    EXPECT_EQ(backgroundCategoryOf(Mode(14)), Category::photo);
}

TEST(BackgroundCatalogueTest, GradientColoursAndPicturePaths)
{
    // Lists are equal only with the same length and order, so a swapped start and end colour
    // fails. The call qRgb(192, 132, 252) sets full alpha and equals 0xFFC084FC.
    const struct
    {
        Mode mode;
        QList<QRgb> colours;
    } cases[]{
        {Mode::none, {0xFFB8C0FF, 0xFFD8B4FE, 0xFFBDE0FE}},
        {Mode::blurSoft, {0xFF818CF8, qRgb(192, 132, 252)}},
        {Mode::blurStrong, {0xFF6366F1, 0xFFA855F7}},
        {Mode::natureForest, {0xFF14532D, 0xFFCA8A04}},
        {Mode::podcastInterior, {0xFF451A03, 0xFFB45309}},
        {Mode::newsDesk, {0xFF1E3A8A, 0xFFDC2626}},
        {Mode::luxuryBlackGold, {0xFF08080C, 0xFF1F1707, 0xFFD4AF37}},
        {Mode::studioDark, {0xFF16171D, 0xFF212121}},
    };
    // The mode's name is given with the check, so a failure tells which case it came from.
    for (const auto &c : cases)
        EXPECT_EQ(rgbs(backgroundGradientColors(c.mode)), c.colours) << qPrintable(toString(c.mode));
    // All twenty photos share one gradient.
    for (int i = int(Mode::photoWarmMinimalist); i < kVirtualBackgroundModeCount; ++i)
        EXPECT_EQ(rgbs(backgroundGradientColors(Mode(i))), (QList<QRgb>{0xFF3A3F55, 0xFF8A7B6C})) << i;

    // The forest and podcast pictures lie directly under assets, the photos in its backgrounds
    // folder. The photos checked are the first and the last of their group. A missing path
    // compares unequal to the text, so it fails the check without being dereferenced.
    EXPECT_EQ(backgroundAssetPath(Mode::natureForest), QStringLiteral("assets/bg-nature.jpg"));
    EXPECT_EQ(backgroundAssetPath(Mode::podcastInterior), QStringLiteral("assets/bg-podcast-studio.jpg"));
    EXPECT_EQ(backgroundAssetPath(Mode::photoWarmMinimalist), QStringLiteral("assets/backgrounds/warm_minimalist.jpg"));
    EXPECT_EQ(backgroundAssetPath(Mode::photoAmberPodcast), QStringLiteral("assets/backgrounds/amber_podcast.jpg"));
}

TEST(BackgroundCatalogueTest, AValueOutsideTheCatalogueReadsAsThePlainLook)
{
    // The values are one below the first mode, one past the last (34), and one far outside.
    for (const int outside : {-1, kVirtualBackgroundModeCount, 1000}) {
        const auto mode = Mode(outside);
        EXPECT_EQ(backgroundLabel(mode), QStringLiteral("Studio (default)"));
        EXPECT_EQ(backgroundCategoryOf(mode), Category::basic);
        // No path and no full scene leave such a value with the gradient alone, and that gradient
        // is the one of the default mode.
        EXPECT_FALSE(backgroundAssetPath(mode));
        EXPECT_FALSE(hasFullScene(mode));
        EXPECT_EQ(backgroundGradientColors(mode), backgroundGradientColors(Mode::none));
    }
}

TEST(BackgroundPictureTest, EveryPictureIsPackagedSmallAndDecodesAtItsCacheWidth)
{
    int pictures = 0;
    for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
        // Modes without a picture are skipped, so the loop alone would pass if no mode had a path;
        // the count at the end prevents that.
        const std::optional<QString> path = backgroundAssetPath(Mode(i));
        if (!path)
            continue;
        ++pictures;
        SCOPED_TRACE(path->toStdString());
        const QFileInfo file(backgroundResourcePath(*path));
        // Needed before the size check: QFileInfo reports size 0 for a missing file, which would
        // pass as small.
        ASSERT_TRUE(file.exists());
        // The limit is 409600 bytes, and a file of exactly that size already fails.
        EXPECT_LT(file.size(), 400 * 1024);
        // Without a width the picture keeps its own size, which has to be 1920 by 1080 for each of
        // them.
        const QImage own = loadBackgroundPicture(*path, std::nullopt);
        EXPECT_EQ(own.size(), QSize(1920, 1080));
        // The picker's tiles: 720 wide, the height in proportion.
        const QImage tile = loadBackgroundPicture(*path, 720);
        // 720 / 1920 is 0.375, and 1080 * 0.375 gives the height of 405.
        EXPECT_EQ(tile.size(), QSize(720, 405));
    }
    // The 20 photos plus the forest and podcast pictures. Adding a picture mode means raising this
    // number.
    EXPECT_EQ(pictures, 22);
}

// Asked for both with a width and without one, so neither the scaled nor the full-size load may
// return anything but a null image for a missing file.
TEST(BackgroundPictureTest, AMissingPictureGivesANullImage)
{
    EXPECT_TRUE(loadBackgroundPicture(QStringLiteral("assets/backgrounds/none_such.jpg"), 720).isNull());
    EXPECT_TRUE(loadBackgroundPicture(QStringLiteral("assets/backgrounds/none_such.jpg"), std::nullopt).isNull());
}

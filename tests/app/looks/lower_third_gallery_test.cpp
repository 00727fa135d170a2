// Runs the lower-third gallery once and probes its contact sheet: where plates
// sit, and the colours that matter (accents, the brand colour, clipped corners).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "tests/support/blocking_wait.h"

using velmarine::testing::forThisBuild;
using namespace std::chrono_literals;

namespace {

class LowerThirdGalleryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QProcess gallery;
        gallery.start(QStringLiteral(VELMARINE_LOWER_THIRD_GALLERY_BIN), {QStringLiteral(VELMARINE_GALLERY_DIR)});
        ASSERT_TRUE(gallery.waitForFinished(forThisBuild(120s).count()));
        ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
        QFile file(QStringLiteral(VELMARINE_GALLERY_DIR "/manifest.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        s_manifest = QJsonDocument::fromJson(file.readAll()).object();
        s_sheet = load(s_manifest[QStringLiteral("sheet")].toString());
        s_bare = load(s_manifest[QStringLiteral("backdrop")].toString());
    }

    static QImage load(const QString &name)
    {
        return QImage(QStringLiteral(VELMARINE_GALLERY_DIR "/") + name).convertToFormat(QImage::Format_ARGB32);
    }
    static QJsonObject cell(const QString &key)
    {
        return s_manifest[QStringLiteral("cells")].toObject()[key].toObject();
    }
    static QRectF rect(const QString &key, const char *which)
    {
        const QJsonArray a = cell(key)[QLatin1String(which)].toArray();
        return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    }
    static QColor accent(const QString &key) { return QColor(cell(key)[QStringLiteral("accent")].toString()); }
    static int distance(QColor a, QColor b)
    {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    }
    static QColor at(const QImage &image, QPointF p) { return image.pixelColor(int(p.x()), int(p.y())); }

    static inline QJsonObject s_manifest;
    static inline QImage s_sheet;
    static inline QImage s_bare;
};

const QStringList kDesigns{"cleanMinimal",  "classicBroadcast", "royalBlackGold", "neonGlass",      "breakingNews",
                           "podcastPill",   "corporateRibbon",  "cyberGradient",  "editorialSerif", "warmElegant",
                           "lecture",       "socialHandle",     "sportsSlant",    "softPastel",     "newsroomSplit",
                           "fineUnderline", "goldSeal"};
const QStringList kVariants{"normal", "normal-untitled", "compact", "compact-untitled", "brand", "long-name"};

TEST_F(LowerThirdGalleryTest, PlatesSitAtTheBottomLeftAndLongNamesShrink)
{
    ASSERT_FALSE(s_sheet.isNull());
    ASSERT_EQ(s_sheet.size(), s_bare.size());
    for (const QString &design : kDesigns) {
        for (const QString &variant : kVariants) {
            const QString key = design + QLatin1Char('/') + variant;
            const QRectF c = rect(key, "cell");
            const QRectF p = rect(key, "plate");
            ASSERT_FALSE(p.isEmpty()) << key.toStdString();
            // 12 from the left and the bottom, at least 16 from the right.
            EXPECT_DOUBLE_EQ(p.left(), c.left() + 12) << key.toStdString();
            EXPECT_NEAR(p.bottom(), c.bottom() - 12, 1e-9) << key.toStdString();
            EXPECT_LE(p.right(), c.right() - 16 + 1e-9) << key.toStdString();
            // Something is drawn in the plate's box.
            int changed = 0;
            for (int y = int(p.top()); y < int(p.bottom()); y += 2)
                for (int x = int(p.left()); x < int(p.right()); x += 2)
                    changed += distance(s_sheet.pixelColor(x, y), s_bare.pixelColor(x, y)) > 20;
            EXPECT_GT(changed, p.width() * p.height() / 4 / 8) << key.toStdString();
        }
        const QString base = design + QStringLiteral("/normal");
        EXPECT_LT(rect(design + QStringLiteral("/compact"), "plate").width(), rect(base, "plate").width());
        // The long name was scaled down to the room, so its plate is lower too.
        const QRectF longName = rect(design + QStringLiteral("/long-name"), "plate");
        EXPECT_NEAR(longName.right(), rect(design + QStringLiteral("/long-name"), "cell").right() - 16, 1e-6)
            << design.toStdString();
        EXPECT_LT(longName.height(), rect(base, "plate").height()) << design.toStdString();
    }
}

TEST_F(LowerThirdGalleryTest, AccentBarsTakeTheBrandColour)
{
    for (const QString &variant : {QStringLiteral("normal"), QStringLiteral("compact"), QStringLiteral("brand")}) {
        // cleanMinimal: the bar down the left edge; corporateRibbon: the bar
        // inside its left margin; classicBroadcast: the name box's fill.
        const QRectF clean = rect(QStringLiteral("cleanMinimal/") + variant, "plate");
        EXPECT_LT(distance(at(s_sheet, {clean.left() + 2, clean.center().y()}),
                           accent(QStringLiteral("cleanMinimal/") + variant)),
                  4)
            << variant.toStdString();
        const QRectF ribbon = rect(QStringLiteral("corporateRibbon/") + variant, "plate");
        const double margin = variant == QStringLiteral("compact") ? 9 : 12;
        EXPECT_LT(distance(at(s_sheet, {ribbon.left() + margin + 2, ribbon.center().y()}),
                           accent(QStringLiteral("corporateRibbon/") + variant)),
                  4)
            << variant.toStdString();
        const QRectF broadcast = rect(QStringLiteral("classicBroadcast/") + variant, "plate");
        EXPECT_LT(distance(at(s_sheet, {broadcast.left() + 5, broadcast.top() + 8}),
                           accent(QStringLiteral("classicBroadcast/") + variant)),
                  4)
            << variant.toStdString();
    }
    EXPECT_EQ(accent(QStringLiteral("cleanMinimal/brand")), QColor(0x84, 0xCC, 0x16));
    EXPECT_EQ(accent(QStringLiteral("cleanMinimal/normal")), QColor(0x38, 0xBD, 0xF8));
}

TEST_F(LowerThirdGalleryTest, BreakingNewsPillLineAndRoundedCorner)
{
    const QString key = QStringLiteral("breakingNews/brand");
    const QRectF p = rect(key, "plate");
    const QColor brand = accent(key);
    // The pill's fill and the plate's bottom line are the brand colour.
    EXPECT_LT(distance(at(s_sheet, {p.left() + 22, p.top() + 2}), brand), 6);
    EXPECT_LT(distance(at(s_sheet, {p.center().x(), p.bottom() - 1}), brand), 6);
    // Inside the plate: its own dark gradient, not the brand colour.
    EXPECT_GT(distance(at(s_sheet, {p.right() - 8, p.bottom() - 10}), brand), 60);
    // The name plate is cut to radius 10: its corner shows the picture, while
    // a little further in the plate covers it.
    EXPECT_LT(distance(at(s_sheet, {p.left(), p.bottom() - 1}), at(s_bare, {p.left(), p.bottom() - 1})), 10);
    EXPECT_GT(distance(at(s_sheet, {p.left() + 10, p.bottom() - 10}), at(s_bare, {p.left() + 10, p.bottom() - 10})),
              10);
}

TEST_F(LowerThirdGalleryTest, SportsSlantCornersAreCut)
{
    for (const QString &variant : {QStringLiteral("normal"), QStringLiteral("brand")}) {
        const QString key = QStringLiteral("sportsSlant/") + variant;
        const QRectF p = rect(key, "plate");
        // The stripe's top-left corner is cut away by the slant (11 at the
        // top), its bottom-left corner is not; the name row is 17.5 x 1.15
        // plus 16 high.
        const double rowHeight = 17.5 * 1.15 + 16;
        EXPECT_LT(distance(at(s_sheet, {p.left() + 2, p.top() + 1}), at(s_bare, {p.left() + 2, p.top() + 1})), 10)
            << variant.toStdString();
        EXPECT_LT(distance(at(s_sheet, {p.left() + 3, p.top() + rowHeight - 3}), accent(key)), 8)
            << variant.toStdString();
        EXPECT_LT(distance(at(s_sheet, {p.left() + 12, p.top() + 2}), accent(key)), 8) << variant.toStdString();
    }
}

}  // namespace

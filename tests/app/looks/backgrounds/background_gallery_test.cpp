// Runs the gallery and probes its backgrounds page: a tile for every mode in
// catalogue order, and each painted scene alone at 1280 x 720.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "app/looks/backgrounds/background_catalogue.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::looks;

using velmarine::testing::forThisBuild;
using namespace std::chrono_literals;

namespace {

// The largest difference over red, green and blue, so one tolerance bounds every channel at once;
// alpha is ignored. (10, 20, 30) against (12, 20, 25) gives 5.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A file that is missing or can't be read comes back as a null image rather than an error, so
// callers check isNull() or the size.
QImage load(const QString &name)
{
    return QImage(QStringLiteral(VELMARINE_GALLERY_DIR "/") + name).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(BackgroundGalleryTest, TheGalleryShowsEveryTileAndEveryScene)
{
    QProcess gallery;
    // The output directory is the gallery's one argument. The manifest and images read below come
    // from it, so the process has to end first.
    gallery.start(QStringLiteral(VELMARINE_LOWER_THIRD_GALLERY_BIN), {QStringLiteral(VELMARINE_GALLERY_DIR)});
    ASSERT_TRUE(gallery.waitForFinished(forThisBuild(120s).count()));
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    QFile file(QStringLiteral(VELMARINE_GALLERY_DIR "/manifest.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Broken JSON or a missing key collapses to an empty object here; the sheet then fails to load
    // and the test stops at the null check.
    const QJsonObject page = QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("backgrounds")].toObject();

    const QImage sheet = load(page[QStringLiteral("sheet")].toString());
    ASSERT_FALSE(sheet.isNull());
    const QColor fill = sheet.pixelColor(0, 0);
    const QJsonObject tiles = page[QStringLiteral("tiles")].toObject();
    // The loop looks tiles up by known mode, so a surplus tile would show up only in this count.
    EXPECT_EQ(tiles.size(), kVirtualBackgroundModeCount);
    // Starting below zero lets a first tile at (0, 0) pass the order check.
    double lastTop = -1, lastLeft = -1;
    for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
        const auto mode = VirtualBackgroundMode(i);
        // The manifest key is the part of the mode's name after the dot. An absent key gives an
        // empty array, which the size check catches.
        const QJsonArray a = tiles[toString(mode).section(QLatin1Char('.'), 1)].toArray();
        ASSERT_EQ(a.size(), 4) << i;
        const QRectF tile(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
        // Reading order: left to right, then the next row.
        EXPECT_TRUE(tile.top() > lastTop || (tile.top() == lastTop && tile.left() > lastLeft)) << i;
        lastTop = tile.top();
        lastLeft = tile.left();
        // Every tile is painted edge to edge.
        for (const QPointF p : {tile.topLeft() + QPointF(1, 1), tile.center(), tile.bottomRight() - QPointF(2, 2)})
            EXPECT_GT(distance(sheet.pixelColor(p.toPoint()), fill), 0) << i;
        if (!hasFullScene(mode) && !backgroundAssetPath(mode)) {
            // A gradient-only tile starts in its first colour at the top-left.
            EXPECT_LE(distance(sheet.pixelColor(tile.topLeft().toPoint()), backgroundGradientColors(mode).first()), 3);
        }
    }

    const QJsonObject scenes = page[QStringLiteral("scenes")].toObject();
    EXPECT_EQ(scenes.size(), 9);
    for (const QString &name : scenes.keys()) {
        // A scene that fails to load has size 0 x 0 and fails the size check.
        const QImage scene = load(scenes[name].toString());
        EXPECT_EQ(scene.size(), QSize(1280, 720)) << name.toStdString();
        EXPECT_EQ(scene.pixelColor(0, 0).alpha(), 255) << name.toStdString();  // the whole canvas is painted
    }
    const QImage news = load(scenes[QStringLiteral("newsDesk")].toString());
    // The desk starts at 0.8 x 720 = 576, so row 579 lies three pixels into its red edge.
    EXPECT_EQ(news.pixel(640, 579), 0xFFDC2626);
}

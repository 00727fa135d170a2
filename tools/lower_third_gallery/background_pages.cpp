/*
 * Paints the backgrounds in two passes, first a labelled grid of tiles and then a picture of its
 * own for each mode that has a full scene. Both passes walk the modes by number and record under
 * the mode's short name where the result is, so a reader of the JSON can join the two. A failed
 * save ends the work at once, and images saved before it stay on disk.
 */
#include "tools/lower_third_gallery/background_pages.h"

#include <QJsonArray>
#include <QPainter>

#include <cstdio>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/backgrounds/background_layer.h"
#include "app/looks/backgrounds/background_scene_painter.h"
#include "app/ui/theme/app_fonts.h"

using namespace velmarine::looks;

namespace {

constexpr QSize kTile(320, 180);
constexpr int kLabelHeight = 26;
constexpr int kGap = 8;
constexpr int kColumns = 6;
// The picker decodes its pictures at this width.
constexpr int kTileCacheWidth = 720;
constexpr QSize kSceneSize(1280, 720);

QString modeName(VirtualBackgroundMode mode)
{
    // Takes what follows the first dot, so "a.b" gives "b". A name without a dot would give an
    // empty string, and such modes would share one JSON key and one file name.
    return toString(mode).section(QLatin1Char('.'), 1);
}

bool save(const QImage &image, const QDir &out, const QString &name)
{
    if (!image.save(out.filePath(name))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
        return false;
    }
    std::printf("%s\n", qPrintable(out.filePath(name)));
    return true;
}

}  // namespace

QJsonObject writeBackgroundPages(const QDir &out)
{
    // Rounds up so that a part-filled last row still gets its height: 13 modes need (13 + 5) / 6 =
    // 3 rows.
    const int rows = (kVirtualBackgroundModeCount + kColumns - 1) / kColumns;
    QImage sheet(kColumns * (kTile.width() + kGap) + kGap, rows * (kTile.height() + kLabelHeight + kGap) + kGap,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x18, 0x1A, 0x22));
    QJsonObject tiles;
    {
        // The block ends the painter before the sheet is saved.
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(velmarine::ui::appFont(13, 600));
        for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
            const auto mode = VirtualBackgroundMode(i);
            // Mode 7 is in column 1 of row 1, at x = 8 + 328 = 336 and y = 8 + 214 = 222.
            const QRectF tile(kGap + (i % kColumns) * (kTile.width() + kGap),
                              kGap + (i / kColumns) * (kTile.height() + kLabelHeight + kGap), kTile.width(),
                              kTile.height());
            // The clip must be gone before the label is drawn, since the label lies below the
            // tile.
            p.save();
            p.setClipRect(tile);
            BackgroundLayer(mode, kTileCacheWidth).paint(p, tile);
            p.restore();
            p.setPen(QColor(0xE2, 0xE8, 0xF0));
            p.drawText(QRectF(tile.left(), tile.bottom() + 4, tile.width(), kLabelHeight - 4),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1  %2").arg(i).arg(backgroundLabel(mode)));
            tiles[modeName(mode)] = QJsonArray{tile.x(), tile.y(), tile.width(), tile.height()};
        }
    }
    if (!save(sheet, out, QStringLiteral("backgrounds.png")))
        return {};

    QJsonObject scenes;
    for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
        const auto mode = VirtualBackgroundMode(i);
        if (!hasFullScene(mode))
            continue;
        QImage scene(kSceneSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before painting.
        scene.fill(Qt::transparent);
        {
            QPainter p(&scene);
            BackgroundScenePainter(mode).paint(p, QSizeF(kSceneSize));
        }
        const QString name = QStringLiteral("scene-%1.png").arg(modeName(mode));
        if (!save(scene, out, name))
            return {};
        scenes[modeName(mode)] = name;
    }
    return QJsonObject{{QStringLiteral("sheet"), QStringLiteral("backgrounds.png")},
                       {QStringLiteral("tiles"), tiles},
                       {QStringLiteral("scenes"), scenes}};
}

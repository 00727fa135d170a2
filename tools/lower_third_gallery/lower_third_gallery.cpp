// Renders every lower-third design that is drawn, in its normal and compact
// forms, with and without a title, with a brand colour and with a long name,
// over a photo-like picture, into PNG contact sheets for a look by eye:
//   velmarine-lower-third-gallery OUTPUT_DIR
// Writes lower-thirds-1x.png and lower-thirds-2x.png (device scale 2), the
// bare backdrop of the 1x sheet (backdrop-1x.png) and manifest.json with every
// cell's and plate's place on the 1x sheet; and the backgrounds page
// (background_pages.h), listed in the manifest under "backgrounds".
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/core/speaker_card.h"
#include "app/looks/lower_thirds/lower_third_designs.h"
#include "app/looks/lower_thirds/lower_third_overlay.h"
#include "app/looks/lower_thirds/lower_third_template.h"
#include "app/ui/paint/gaussian_blur.h"
#include "app/ui/paint/paint_node.h"
#include "app/ui/theme/app_fonts.h"
#include "tools/lower_third_gallery/background_pages.h"

using namespace velmarine;
using namespace velmarine::looks;

namespace {

constexpr QRgb kBrand = 0xFF84CC16;  // lime: far from every design's own accent
constexpr int kLabelWidth = 170;
constexpr QSize kCell(400, 130);
constexpr int kGap = 6;
// Where the stage puts a plate: 12 from the left and bottom, 16 from the right.
constexpr double kLeft = 12, kRight = 16, kBottom = 12;

// One column of the sheet. The key becomes part of the manifest's cell names, so changing it
// changes what readers of the manifest must look up; the label is only the heading drawn above the
// column.
struct Variant
{
    const char *key;
    const char *label;
    bool compact;
    bool titled;
    bool brand;
    bool longName;
};

// The flags stand in field order: compact, titled, brand, longName. A row added here widens the
// sheet by itself, because the widths and loops use the size of this array.
constexpr Variant kVariants[]{
    {"normal", "normal", false, true, false, false},
    {"normal-untitled", "no title", false, false, false, false},
    {"compact", "compact", true, true, false, false},
    {"compact-untitled", "compact, no title", true, false, false, false},
    {"brand", "brand colour", false, true, true, false},
    {"long-name", "long name", false, true, false, true},
};

// A soft, photo-like room: a warm window light, a shelf, bokeh lights and a
// person's dark shape in the middle, slightly blurred and grainy.
QImage photoBackdrop(QSize size)
{
    // The seed is fixed, so the same size gives the same picture on every run. An extra random
    // draw anywhere shifts all the later ones. Shapes have fixed pixel sizes, so a larger picture
    // shows more of them and is not an enlargement: a width of 2606 gets 7 people, 5212 gets 13.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(4);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient wall(0, 0, size.width(), size.height());
        wall.setColorAt(0, QColor(0x6B, 0x5A, 0x4E));
        wall.setColorAt(0.5, QColor(0x3E, 0x4A, 0x5C));
        wall.setColorAt(1, QColor(0x1F, 0x25, 0x33));
        p.fillRect(image.rect(), wall);
        for (int x = 0; x < size.width(); x += 520) {
            QRadialGradient window(QPointF(x + 180, size.height() * 0.3), 260);
            window.setColorAt(0, QColor(0xFF, 0xE8, 0xC2, 200));
            window.setColorAt(1, QColor(0xFF, 0xE8, 0xC2, 0));
            // The gradient fades to zero alpha at radius 260, so filling the whole picture tints
            // only the circle around the window.
            p.fillRect(image.rect(), window);
            p.fillRect(QRectF(x + 330, size.height() * 0.55, 160, 10), QColor(0x2A, 0x1E, 0x16));
            // Heights run 40, 48, 56 and repeat. The top edge rises by the same amount, so every
            // block stands on the shelf.
            for (int b = 0; b < 6; ++b)
                p.fillRect(QRectF(x + 336 + b * 24, size.height() * 0.55 - 40 - b % 3 * 8, 18, 40 + b % 3 * 8),
                           QColor::fromHsv(int(random.bounded(360)), 90, 140));
        }
        for (int i = 0; i < 140; ++i) {
            const QPointF at(random.bounded(size.width()), random.bounded(size.height()));
            // Radii from 6 to 27, as bounded(22) gives 0 to 21.
            const double r = 6 + random.bounded(22);
            QColor c = QColor::fromHsv(int(random.bounded(360)), 120, 255, 70);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(at, r, r);
        }
        // People: a head and shoulders every 400 px.
        for (int x = 200; x < size.width(); x += 400) {
            p.setBrush(QColor(0x24, 0x1C, 0x1A));
            p.drawEllipse(QPointF(x, size.height() * 0.42), 38, 46);
            // As tall as the whole picture, so the lower rounded corners fall outside it and the
            // shoulders run off the bottom edge.
            p.drawRoundedRect(QRectF(x - 110, size.height() * 0.58, 220, size.height()), 70, 70);
        }
    }
    // The blur follows the painter's end and comes before the grain, which it would otherwise
    // smooth away.
    ui::gaussianBlur(image, 2.0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // From -6 to 6, and the same for all three channels, so it changes brightness rather
            // than tint. The clamp matters at the ends: 252 + 6 would be 258 and is held at 255.
            const int grain = int(random.bounded(13)) - 6;
            const QRgb px = line[x];
            line[x] = qRgb(std::clamp(qRed(px) + grain, 0, 255), std::clamp(qGreen(px) + grain, 0, 255),
                           std::clamp(qBlue(px) + grain, 0, 255));
        }
    }
    return image;
}

// The initials are worked out from the name chosen here, so they follow the long name too. Without
// a title the string is null.
LowerThirdSpeaker speakerFor(const Variant &variant)
{
    const QString name = variant.longName ? QStringLiteral("Maximiliana Konstantinopoulou-Vanderberg-Oyelaran Ashworth")
                                          : QStringLiteral("Maya Lin");
    const QString title = variant.titled ? QStringLiteral("Product Lead · Velmarine") : QString();
    return {name, title, core::speakerInitials(name), true};
}

QJsonArray rectJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// A finished sheet, the same sheet without its plates, and the place of each cell and plate. The
// places are in logical units, which equal pixels only at scale 1.
struct Sheet
{
    QImage image;
    QImage bare;
    QJsonObject cells;
};

// The sheet at a device scale: one row per drawn design, one column per variant.
Sheet renderSheet(double scale, const QList<LowerThirdTemplateId> &designs, const QImage &photo)
{
    // The 40 at the top is the strip for the column headings. Six variants make the width 170 + 6
    // * 406 = 2606, and ten designs make the height 40 + 10 * 136 = 1400.
    const QSize logical(kLabelWidth + int(std::size(kVariants)) * (kCell.width() + kGap),
                        40 + int(designs.size()) * (kCell.height() + kGap));
    Sheet sheet;
    sheet.image = QImage(logical * scale, QImage::Format_ARGB32_Premultiplied);
    sheet.image.fill(QColor(0x18, 0x1A, 0x22));
    // Copied after the fill, so both images start from the same defined pixels. From here on,
    // whatever is drawn on one must be drawn on the other, except the plates.
    sheet.bare = sheet.image.copy();
    QPainter painter(&sheet.image);
    QPainter bare(&sheet.bare);
    for (QPainter *p : {&painter, &bare}) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        // From here both painters take logical units, so the layout below is the same at every
        // scale.
        p->scale(scale, scale);
        p->setPen(QColor(0xE2, 0xE8, 0xF0));
        p->setFont(ui::appFont(13, 700));
        for (int v = 0; v < int(std::size(kVariants)); ++v)
            p->drawText(QPointF(kLabelWidth + v * (kCell.width() + kGap), 26), QString::fromLatin1(kVariants[v].label));
    }
    for (int row = 0; row < designs.size(); ++row) {
        const LowerThirdTemplate &record = lowerThirdTemplateFor(designs[row]);
        const double top = 40 + row * (kCell.height() + kGap);
        for (QPainter *p : {&painter, &bare})
            p->drawText(QPointF(8, top + kCell.height() / 2.0), record.name);
        for (int v = 0; v < int(std::size(kVariants)); ++v) {
            const Variant &variant = kVariants[v];
            const QRectF cell(kLabelWidth + v * (kCell.width() + kGap), top, kCell.width(), kCell.height());
            // Each cell shows its own part of the picture, at the sheet's scale.
            const QRect source(QPointF(cell.topLeft() * scale).toPoint(), QSize(kCell * scale));
            // The photo has no heading strip, so its first row starts at 0 and the 40 is taken off
            // again. At scale 2 the cell in row 0, column 1 starts at x = 576, y = 40; its source
            // is x = 1152, y = 80 - 80 = 0, sized 800 x 260.
            QImage picture = photo.copy(source.translated(0, -int(40 * scale)));
            // Must come before the plate is painted into the same picture below.
            bare.drawImage(cell, picture);

            const LowerThirdOverlay overlay(
                speakerFor(variant), withBrandAccent(record, variant.brand ? std::optional(kBrand) : std::nullopt),
                variant.compact);
            // The space a plate may fill: 400 - 12 - 16 = 372 wide and 130 - 12 - 8 = 110 high,
            // the 8 being kept free at the top.
            const QSizeF room(cell.width() - kLeft - kRight, cell.height() - kBottom - 8);
            const double fit = ui::scaleDownToFit(overlay.size(), room);
            // In the cell's own coordinates. The top is counted up from the bottom margin, so a
            // shrunk plate still rests 12 above the cell's lower edge: a height of 100 at a fit of
            // 0.5 starts at 130 - 12 - 50 = 68.
            const QRectF plate(kLeft, cell.height() - kBottom - overlay.size().height() * fit,
                               overlay.size().width() * fit, overlay.size().height() * fit);
            {
                // The plate over its own copy of the picture: what it frosts.
                const QImage behind = picture.copy();
                QPainter p(&picture);
                p.setRenderHint(QPainter::Antialiasing);
                // The order matters: device scale, then the plate's corner in logical units, then
                // the fit. With the fit first, the corner would shrink as well and the plate would
                // leave its margin.
                p.scale(scale, scale);
                p.translate(plate.topLeft());
                p.scale(fit, fit);
                overlay.paint(p, {0, 0}, {behind, QPoint(0, 0)});
            }
            // The inner painter has ended by now, so the picture is complete when it is copied to
            // the sheet.
            painter.drawImage(cell, picture);
            // The key is the design's name after its first dot, a slash and the variant's key. The
            // plate is moved from cell to sheet coordinates to match the cell, and the accent is
            // written as #rrggbb without alpha, #84cc16 for the brand column.
            sheet.cells[toString(record.id).section(QLatin1Char('.'), 1) + QLatin1Char('/')
                        + QLatin1String(variant.key)] = QJsonObject{
                {QStringLiteral("cell"), rectJson(cell)},
                {QStringLiteral("plate"), rectJson(plate.translated(cell.topLeft()))},
                {QStringLiteral("accent"), QColor::fromRgba(variant.brand ? kBrand : record.accent).name()},
            };
        }
    }
    return sheet;
}

}  // namespace

int main(int argc, char **argv)
{
    // Set before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));

    QList<LowerThirdTemplateId> designs;
    // Templates without a drawn design are left out, so the rows follow the template list with
    // those skipped.
    for (const LowerThirdTemplate &record : lowerThirdTemplates()) {
        if (lowerThirdDesign(record.id))
            designs.append(record.id);
    }
    QJsonObject manifest;
    for (const double scale : {1.0, 2.0}) {
        // The photo covers the rows without the 40 of the heading strip, which renderSheet allows
        // for when it cuts out a cell. Change the layout in both places together, or cells will
        // reach past the photo's edge.
        const QSize logical(kLabelWidth + int(std::size(kVariants)) * (kCell.width() + kGap),
                            int(designs.size()) * (kCell.height() + kGap));
        const Sheet sheet = renderSheet(scale, designs, photoBackdrop(logical * scale));
        const QString name = QStringLiteral("lower-thirds-%1x.png").arg(int(scale));
        if (!sheet.image.save(out.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
            return 1;
        }
        std::printf("%s\n", qPrintable(out.filePath(name)));
        // The manifest describes the 1x sheet alone; on the 2x sheet the same places are at twice
        // the coordinates.
        if (scale == 1.0) {
            sheet.bare.save(out.filePath(QStringLiteral("backdrop-1x.png")));
            manifest[QStringLiteral("sheet")] = name;
            manifest[QStringLiteral("backdrop")] = QStringLiteral("backdrop-1x.png");
            manifest[QStringLiteral("cells")] = sheet.cells;
        }
    }
    const QJsonObject backgrounds = writeBackgroundPages(out);
    // An empty object means a failed write that has already been reported. The manifest comes
    // last, so this exit leaves no new one behind.
    if (backgrounds.isEmpty())
        return 1;
    manifest[QStringLiteral("backgrounds")] = backgrounds;
    QFile file(out.filePath(QStringLiteral("manifest.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(manifest).toJson()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}

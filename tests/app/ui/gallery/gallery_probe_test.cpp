/*
 * Runs the gallery program once for the whole suite, reads the manifest it writes, and then
 * samples pixels of the rendered pictures at places worked out from that manifest. The suite
 * set-up fills the shared manifest before the first test, and the tests look up a control's
 * rectangle by theme and name, load the picture afresh and compare colours with the palette or
 * with the controls' own style constants. Since the controls are translucent and antialiased, most
 * comparisons are relative or allow a margin.
 */
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include "app/ui/controls/app_icon_badge_style.h"
#include "app/ui/controls/option_row_style.h"
#include "app/ui/overlay/sheet_body_style.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/glass_style.h"
#include "tests/support/blocking_wait.h"

using velmarine::testing::forThisBuild;
using namespace std::chrono_literals;

namespace {

// Runs the gallery once and probes its renders: colours and shapes that matter,
// never text.
class GalleryProbeTest : public ::testing::Test
{
protected:
    // The order matters: the manifest can be trusted to be this run's only after the process has
    // ended with 0. A failed assertion returns early and leaves s_manifest empty.
    static void SetUpTestSuite()
    {
        QProcess gallery;
        gallery.start(QStringLiteral(VELMARINE_GALLERY_BIN), {QStringLiteral(VELMARINE_GALLERY_DIR)});
        // waitForFinished also returns false when the program could not be started, so a missing
        // binary ends here too.
        ASSERT_TRUE(gallery.waitForFinished(forThisBuild(60s).count()));
        ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
        QFile file(QStringLiteral(VELMARINE_GALLERY_DIR "/manifest.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        s_manifest = QJsonDocument::fromJson(file.readAll()).object();
    }

    // A missing or unreadable file gives a null image, and the conversion keeps it null. One
    // common format lets pixels of two pictures be compared as plain numbers.
    static QImage load(const QString &name)
    {
        return QImage(QStringLiteral(VELMARINE_GALLERY_DIR "/") + name).convertToFormat(QImage::Format_ARGB32);
    }
    // The four numbers are x, y, width and height, in the order rectJson writes them. An unknown
    // name gives an empty array, whose elements read as 0, so the result is an empty rectangle at
    // the origin.
    static QRect rect(const char *theme, const char *name)
    {
        const QJsonArray a = s_manifest[QLatin1String(theme)].toObject()[QLatin1String(name)].toArray();
        return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    }
    // Sum of the channel differences, 0 to 765, without alpha: (10, 20, 30) against (13, 18, 30)
    // gives 3 + 2 + 0 = 5.
    static int distance(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    // Weighted 3:6:1 and not divided by 10, so white gives 2550. Useful for comparing two colours,
    // not as an 8-bit value.
    static int luminance(const QColor &c) { return c.red() * 3 + c.green() * 6 + c.blue(); }
    // Any name other than "dark" selects the light palette.
    static const velmarine::ui::AppPalette &palette(const char *theme)
    {
        return QLatin1String(theme) == QLatin1String("dark") ? velmarine::ui::AppPalette::dark()
                                                             : velmarine::ui::AppPalette::light();
    }
    // The colour in the area nearest to `target`.
    static QColor nearest(const QImage &image, const QRect &area, const QColor &target)
    {
        QColor best = image.pixelColor(area.topLeft());
        // QRect's bottom() and right() are the last pixels inside, hence <=. With an empty area
        // the loops do not run and the top-left pixel is returned.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (distance(image.pixelColor(x, y), target) < distance(best, target))
                    best = image.pixelColor(x, y);
            }
        }
        return best;
    }

    static inline QJsonObject s_manifest;
};

TEST_F(GalleryProbeTest, BackdropsShowTheirThemeColours)
{
    const QImage light = load(QStringLiteral("controls-light.png"));
    const QImage dark = load(QStringLiteral("controls-dark.png"));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    // Corners out of the glows' reach show the gradient's end colours.
    EXPECT_LT(distance(light.pixelColor(0, light.height() - 1), palette("light").backdropColors.back()), 12);
    EXPECT_LT(distance(dark.pixelColor(0, 0), palette("dark").backdropColors.front()), 12);
    // The violet backdrop is the same in both themes.
    const QRect violet = rect("light", "violet");
    // The same points are read from both pictures below, so the rectangles have to agree first.
    EXPECT_EQ(violet, rect("dark", "violet"));
    for (const QPoint p : {violet.topLeft() + QPoint(4, 4), violet.bottomRight() - QPoint(4, 4)})
        EXPECT_EQ(light.pixel(p), dark.pixel(p));
    EXPECT_GT(light.pixelColor(violet.topLeft() + QPoint(4, 4)).blue(), 180);
}

TEST_F(GalleryProbeTest, SelectedTilesAndRowsCarryTheAccent)
{
    for (const char *theme : {"light", "dark"}) {
        const QImage image = load(QStringLiteral("controls-%1.png").arg(QLatin1String(theme)));
        const QColor accent = palette(theme).accent;
        // Tiles: beyond the reach of the shadow's blur from the edge, short of the centred label.
        const int inset = int(2 * velmarine::ui::glass_style::kShadowBlur);
        const QRect selected = rect(theme, "tileSelected");
        const QRect plain = rect(theme, "tileUnselected");
        // Both tiles are sampled at the same inset, so a difference comes from the selection and
        // not from the place.
        const QColor selectedFill = image.pixelColor(selected.left() + inset, selected.center().y());
        const QColor plainFill = image.pixelColor(plain.left() + inset, plain.center().y());
        EXPECT_GT(luminance(selectedFill), luminance(plainFill)) << theme << ": the selected fill is brighter";
        EXPECT_LT(distance(image.pixelColor(selected.center().x(), selected.top()), accent), 150) << theme;

        // The row's check-circle and icon square, where the row's style puts them.
        namespace style = velmarine::ui::option_row_style;
        // right() is the last pixel inside, so 1 is added to get the outer edge: a row at 100 with
        // width 380 has right() 479 and its edge at 480.
        const QRect option = rect(theme, "optionSelected");
        const QRect checkCircle(option.right() + 1 - style::kPadding - style::kCheckSize,
                                option.top() + (option.height() - style::kCheckSize) / 2, style::kCheckSize,
                                style::kCheckSize);
        // The mark covers just part of its box, so the best match in the box counts instead of one
        // fixed pixel.
        EXPECT_LT(distance(nearest(image, checkCircle, accent), accent), 90)
            << theme << ": the check mark is the accent";
        const QRectF iconBox(option.left() + style::kPadding, option.top() + (option.height() - style::kIconBox) / 2.0,
                             style::kIconBox, style::kIconBox);
        // Half the radius in from both sides is about 0.71 radii from the corner arc's centre, so
        // the point lies inside the rounded corner, close to the gradient's start.
        const QColor teal = image.pixelColor(
            (iconBox.topLeft() + QPointF(style::kIconBoxRadius, style::kIconBoxRadius) / 2).toPoint());
        EXPECT_GT(teal.green(), teal.red() + 60) << theme << ": the icon square's gradient starts teal";
    }
}

TEST_F(GalleryProbeTest, IconBadgeAndRoundButtonShapes)
{
    const QImage image = load(QStringLiteral("controls-light.png"));
    const QRect badge = rect("light", "iconBadge");
    // The shipped image, inset in the badge, has its white camera body at (0.45, 0.64).
    const double inset = velmarine::ui::app_icon_badge_style::kImageInset * badge.width();
    const QRectF picture = QRectF(badge).adjusted(inset, inset, -inset, -inset);
    const QColor body = image.pixelColor(
        QPointF(picture.left() + 0.45 * picture.width(), picture.top() + 0.64 * picture.height()).toPoint());
    // The smallest channel is tested, so a bright but tinted colour such as (255, 255, 180) does
    // not pass.
    EXPECT_GT(std::min({body.red(), body.green(), body.blue()}), 220) << "the camera body in the icon";
    const QRect button = rect("light", "themeButton");
    // The circle's radius is 23, and the corner pixel sampled below lies about 31 from its centre,
    // well outside it.
    EXPECT_EQ(button.size(), QSize(46, 46));
    // Inside the circle near its left edge is lighter than its bounding corner (white glass over the backdrop).
    EXPECT_GT(luminance(image.pixelColor(button.left() + 4, button.center().y())),
              luminance(image.pixelColor(button.topLeft() + QPoint(1, 1))));
}

TEST_F(GalleryProbeTest, SheetsAndBarriers)
{
    for (const char *theme : {"light", "dark"}) {
        const QImage image = load(QStringLiteral("overlays-%1.png").arg(QLatin1String(theme)));
        namespace style = velmarine::ui::sheet_body_style;
        const QRect panel = rect(theme, "sheetPanel");
        const QColor fill = QLatin1String(theme) == QLatin1String("dark") ? style::kFillDark : style::kFillLight;
        // In the side padding, beside the rows.
        const QPoint inFill(panel.left() + style::kPaddingH / 2, panel.center().y());
        EXPECT_LE(distance(image.pixelColor(inFill), fill), 3) << theme;
        EXPECT_LT(image.pixelColor(panel.topLeft() + QPoint(1, 1)).rgb(), image.pixelColor(inFill).rgb() + 1);
        const QRect handle = rect(theme, "sheetHandle");
        EXPECT_EQ(handle.size(), QSize(style::kHandleWidth, style::kHandleHeight));
        EXPECT_GT(distance(image.pixelColor(handle.center()), fill), 20) << theme << ": the handle shows";
        // Above the sheet, at the left edge of each half: the right half adds a
        // dialog's barrier over the sheet's, darker again.
        const int half = image.width() / 2;
        // Halfway between the window's top and the sheet, where the barrier covers the page.
        const int aboveSheet = panel.top() / 2;
        // The right half must be at least 30 % darker: with 1000 on the left, it has to stay below
        // 700.
        EXPECT_LT(luminance(image.pixelColor(half, aboveSheet)), luminance(image.pixelColor(0, aboveSheet)) * 7 / 10)
            << theme;
    }
}

}  // namespace

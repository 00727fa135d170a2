#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs the gallery once and probes its renders: colours and shapes that matter,
// never text.
class GalleryProbeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QProcess gallery;
        gallery.start(QStringLiteral(VELMARINE_GALLERY_BIN), {QStringLiteral(VELMARINE_GALLERY_DIR)});
        ASSERT_TRUE(gallery.waitForFinished(60000));
        ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
        QFile file(QStringLiteral(VELMARINE_GALLERY_DIR "/manifest.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        s_manifest = QJsonDocument::fromJson(file.readAll()).object();
    }

    static QImage load(const QString &name)
    {
        return QImage(QStringLiteral(VELMARINE_GALLERY_DIR "/") + name).convertToFormat(QImage::Format_ARGB32);
    }
    static QRect rect(const char *theme, const char *name)
    {
        const QJsonArray a = s_manifest[QLatin1String(theme)].toObject()[QLatin1String(name)].toArray();
        return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    }
    static int distance(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }
    static int luminance(const QColor &c) { return c.red() * 3 + c.green() * 6 + c.blue(); }

    static inline QJsonObject s_manifest;
};

TEST_F(GalleryProbeTest, BackdropsShowTheirThemeColours)
{
    const QImage light = load(QStringLiteral("controls-light.png"));
    const QImage dark = load(QStringLiteral("controls-dark.png"));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    // Corners out of the glows' reach show the gradient's end colours.
    EXPECT_LT(distance(light.pixelColor(0, light.height() - 1), QColor(0xC3, 0xC1, 0xFF)), 12);
    EXPECT_LT(distance(dark.pixelColor(0, 0), QColor(0x2A, 0x2E, 0x40)), 12);
    // The violet backdrop is the same in both themes.
    const QRect violet = rect("light", "violet");
    EXPECT_EQ(violet, rect("dark", "violet"));
    for (const QPoint p : {violet.topLeft() + QPoint(4, 4), violet.bottomRight() - QPoint(4, 4)})
        EXPECT_EQ(light.pixel(p), dark.pixel(p));
    EXPECT_GT(light.pixelColor(violet.topLeft() + QPoint(4, 4)).blue(), 180);
}

TEST_F(GalleryProbeTest, SelectedTilesAndRowsCarryTheAccent)
{
    for (const char *theme : {"light", "dark"}) {
        const QImage image = load(QStringLiteral("controls-%1.png").arg(QLatin1String(theme)));
        const QColor accent = QLatin1String(theme) == QLatin1String("dark") ? QColor(0x7D, 0xE8, 0xFF)
                                                                            : QColor(0x43, 0x38, 0xCA);
        const QRect selected = rect(theme, "tileSelected");
        const QRect plain = rect(theme, "tileUnselected");
        const QColor selectedFill = image.pixelColor(selected.left() + 8, selected.center().y());
        const QColor plainFill = image.pixelColor(plain.left() + 8, plain.center().y());
        EXPECT_GT(luminance(selectedFill), luminance(plainFill)) << theme << ": the selected fill is brighter";
        EXPECT_LT(distance(image.pixelColor(selected.center().x(), selected.top()), accent), 150) << theme;

        const QRect option = rect(theme, "optionSelected");
        // The check-circle's ring, 2 px inside its right edge.
        const QColor check = image.pixelColor(option.right() - 12 - 2, option.center().y());
        EXPECT_LT(distance(check, accent), 90) << theme << ": the check mark is the accent";
        const QColor teal = image.pixelColor(option.left() + 12 + 8, option.center().y() - 21 + 8);
        EXPECT_GT(teal.green(), teal.red() + 60) << theme << ": the icon square's gradient starts teal";
    }
}

TEST_F(GalleryProbeTest, IconBadgeAndRoundButtonShapes)
{
    const QImage image = load(QStringLiteral("controls-light.png"));
    const QRect badge = rect("light", "iconBadge");
    // The image sits 7 px inside the badge; its camera body is white at (0.45, 0.64).
    const QColor body = image.pixelColor(badge.topLeft() + QPoint(7 + 29, 7 + 41));
    EXPECT_GT(std::min({body.red(), body.green(), body.blue()}), 220) << "the camera body in the icon";
    const QRect button = rect("light", "themeButton");
    EXPECT_EQ(button.size(), QSize(46, 46));
    // Inside the circle near its left edge is lighter than its bounding corner (white glass over the backdrop).
    EXPECT_GT(luminance(image.pixelColor(button.left() + 4, button.center().y())),
              luminance(image.pixelColor(button.topLeft() + QPoint(1, 1))));
}

TEST_F(GalleryProbeTest, SheetsAndBarriers)
{
    for (const char *theme : {"light", "dark"}) {
        const QImage image = load(QStringLiteral("overlays-%1.png").arg(QLatin1String(theme)));
        const QRect panel = rect(theme, "sheetPanel");
        const QColor fill = QLatin1String(theme) == QLatin1String("dark") ? QColor(0x1B, 0x1E, 0x2B)
                                                                          : QColor(0xF1, 0xF3, 0xFF);
        EXPECT_LE(distance(image.pixelColor(panel.left() + 6, panel.top() + 60), fill), 3) << theme;
        EXPECT_LT(image.pixelColor(panel.topLeft() + QPoint(1, 1)).rgb(),
                  image.pixelColor(panel.left() + 6, panel.top() + 60).rgb() + 1);
        const QRect handle = rect(theme, "sheetHandle");
        EXPECT_EQ(handle.size(), QSize(44, 4));
        EXPECT_GT(distance(image.pixelColor(handle.center()), fill), 20) << theme << ": the handle shows";
        // The right half adds a dialog's barrier over the sheet's: darker again.
        const int half = image.width() / 2;
        EXPECT_LT(luminance(image.pixelColor(half + 5, 300)), luminance(image.pixelColor(5, 300)) * 7 / 10) << theme;
    }
}

}  // namespace

/*
 * Builds the shared controls one at a time, draws them into an image without a window and checks
 * single pixels, rectangles and label lines against the style constants and palettes. Most tests
 * go through render(), which installs a light or dark theme, sets the size and grabs the widget;
 * clicks are then sent to the widget once it is shown. Sample points are chosen to miss text,
 * icons and rounded corners, so a change to a control's geometry can move a point off the spot it
 * is meant to read. The last tests load fonts and check the icon glyphs and the warning for a
 * missing file.
 */
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/app_icon_badge.h"
#include "app/ui/controls/app_icon_badge_style.h"
#include "app/ui/controls/backdrop.h"
#include "app/ui/controls/backdrop_glow.h"
#include "app/ui/controls/circle_action_button.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/option_row.h"
#include "app/ui/controls/option_row_style.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/overlay/sheet_body.h"
#include "app/ui/overlay/sheet_body_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_theme.h"
#include "app/ui/theme/glass_style.h"

namespace {

// The text has to stay too long for two lines in a 170 pixel tile, and for one line at 220 without
// strong shrinking; the label test depends on both.
const QString kLongLabel = QStringLiteral("Picture blank or the wrong camera? Open More, then choose your camera.");

// A widget under a theme, at a fixed size, rendered on a transparent canvas.
QImage render(QWidget &widget, bool dark, QSize size)
{
    // The themes are built on first use and shared by all later calls, so they outlive the widgets
    // they are installed on.
    static velmarine::ui::AppTheme light(false);
    static velmarine::ui::AppTheme darkTheme(true);
    (dark ? darkTheme : light).install(&widget);
    widget.resize(size);
    // ARGB32 holds colours that are not multiplied by their alpha, so a half transparent red still
    // reads as full red with alpha near 128. The tests can then compare colour and alpha
    // separately.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ActionTileTest, OneLineLabelShrinksWhileStackedLabelWrapsThenEllipsizes)
{
    velmarine::ui::ActionTile row(kLongLabel, QStringLiteral("help"));
    row.resize(220, row.sizeHint().height());
    EXPECT_EQ(row.labelLines(), QStringList{kLongLabel}) << "not stacked: one line, never wrapped";
    EXPECT_LT(row.labelScale(), 0.6);

    // Shrinking is only for text that does not fit. A short label stays at scale 1 and is not
    // enlarged to fill the 220 pixels.
    velmarine::ui::ActionTile fits(QStringLiteral("More"), QStringLiteral("more_horiz"));
    fits.resize(220, fits.sizeHint().height());
    EXPECT_EQ(fits.labelScale(), 1.0);

    velmarine::ui::ActionTile stacked(kLongLabel, QStringLiteral("help"));
    stacked.setStacked(true);
    stacked.setTileHeight(100);
    stacked.resize(170, stacked.sizeHint().height());
    // A stacked label keeps its full size and uses lines instead. The first must be an uncut start
    // of the text, and what the second cannot hold is replaced by an ellipsis.
    const QStringList lines = stacked.labelLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(kLongLabel.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    EXPECT_EQ(stacked.labelScale(), 1.0);

    velmarine::ui::ActionTile twoLines(QStringLiteral("Start Camera now"), QStringLiteral("videocam"));
    twoLines.setStacked(true);
    twoLines.setTileHeight(90);
    twoLines.resize(150, twoLines.sizeHint().height());
    const QStringList wrapped = twoLines.labelLines();
    // Wrapping breaks at a space and drops it, so joining the lines with a space gives the whole
    // text back if nothing was cut.
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), QStringLiteral("Start Camera now")) << "wraps without cutting";
    EXPECT_TRUE(twoLines.tileRect().contains(twoLines.labelRect()));

    // A tile too low for a second line under its disc keeps one, cut with an
    // ellipsis, instead of running into its border.
    twoLines.setTileHeight(56);
    twoLines.resize(150, twoLines.sizeHint().height());
    ASSERT_EQ(twoLines.labelLines().size(), 1);
    EXPECT_TRUE(twoLines.labelLines()[0].endsWith(QChar(0x2026))) << twoLines.labelLines()[0].toStdString();
    EXPECT_TRUE(twoLines.tileRect().contains(twoLines.labelRect()));
}

TEST(ActionTileTest, SelectedAndPlainFillsInBothThemes)
{
    struct Case
    {
        bool dark;
        bool selected;
        int fillAlpha;
    };
    // The alphas are bytes for the plain and selected fill in each theme. In light they are 148
    // and 230 of 255, in dark 15 and 51.
    const Case cases[] = {{false, false, 0x94}, {false, true, 0xE6}, {true, false, 0x0F}, {true, true, 0x33}};
    QColor edges[2][2];
    for (const auto &c : cases) {
        // Inside the tile the fill lies over the full soft shadow.
        const double shadow =
            (c.dark ? velmarine::ui::AppPalette::dark() : velmarine::ui::AppPalette::light()).shadow.alphaF();
        const double fillAlpha = c.fillAlpha / 255.0;
        // Laying a fill of opacity f over a shadow of opacity s gives f + s * (1 - f). With f =
        // 148 / 255 and, say, s = 0.2 that is 0.58 + 0.2 * 0.42, about 0.66, or 169 of 255.
        const int expected = int(std::lround(255 * (fillAlpha + shadow * (1 - fillAlpha))));
        velmarine::ui::ActionTile tile(QStringLiteral("Camera ON"), QStringLiteral("videocam"));
        tile.setStacked(true);
        tile.setSelected(c.selected);
        const QImage image = render(tile, c.dark, {160, tile.sizeHint().height()});
        const QRectF box = tile.tileRect();
        // Beyond the reach of the shadow's blur from the edge, where it lies at
        // full strength, and short of the centred label.
        const QColor fill = image.pixelColor(
            QPointF(box.left() + 2 * velmarine::ui::glass_style::kShadowBlur, box.center().y()).toPoint());
        EXPECT_NEAR(fill.alpha(), expected, 3) << "dark " << c.dark << " selected " << c.selected;
        // The top edge is sampled in the middle, away from the rounded corners. The colours are
        // kept until all cases are drawn, because the outlines of a theme are compared with each
        // other.
        edges[c.dark][c.selected] = image.pixelColor(int(box.center().x()), int(box.top()));
    }
    // The selected outline is the accent, the plain one the border.
    for (const bool dark : {false, true}) {
        const QColor accent = (dark ? velmarine::ui::AppPalette::dark() : velmarine::ui::AppPalette::light()).accent;
        // The distance adds up the differences in red, green and blue, so it runs from 0 for the
        // same colour to 765.
        const auto distance = [&](const QColor &c) {
            return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                + std::abs(c.blue() - accent.blue());
        };
        // The margin keeps two nearly equal outlines from passing: if the plain one lies 200 from
        // the accent, the selected one must lie below 140.
        EXPECT_LT(distance(edges[dark][true]) + 60, distance(edges[dark][false])) << "dark " << dark;
    }
}

TEST(ActionTileTest, NotStackedTileIsAPillAndTapsReachItsAction)
{
    velmarine::ui::ActionTile tile(QStringLiteral("More"), QStringLiteral("more_horiz"));
    tile.setFillWidth(true);
    const QImage image = render(tile, false, {300, tile.sizeHint().height()});
    const QRectF box = tile.tileRect();
    // Two pixels in from the corner of the box a pill has no fill, only some shadow, which the
    // limit of 40 leaves room for. A filled corner would read at least the plain light fill of
    // 148.
    EXPECT_LT(image.pixelColor(int(box.left()) + 2, int(box.top()) + 2).alpha(), 40) << "round end, not a corner";
    QSignalSpy clicked(&tile, &velmarine::ui::ActionTile::clicked);
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, box.center().toPoint());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(SharedControlsTest, GlassPanelWithoutColourOrSpacingHugsItsChild)
{
    auto *child = new QLabel(QStringLiteral("x"));
    velmarine::ui::GlassPanel bare(child, 12);
    const QImage image = render(bare, false, {200, 60});
    EXPECT_EQ(child->geometry(), bare.rect()) << "the child sits against the outline";
    // The label paints no background, and its text starts at the left, so the centre shows the
    // panel's own fill.
    EXPECT_EQ(image.pixelColor(bare.rect().center()).alpha(), velmarine::ui::AppPalette::light().surface.alpha())
        << "filled with surface";

    auto *inner = new QLabel(QStringLiteral("y"));
    velmarine::ui::GlassPanel padded(inner, 12);
    constexpr int kPadding = 16;
    padded.setPadding(kPadding);
    padded.setShadow(true);
    padded.setColor(QColor(Qt::red));
    const QImage shaded = render(padded, false, {200, 100});
    // The padding comes on top of the room for the shadow. The child's rectangle is therefore the
    // panel's, less the shadow margins and a further 16 on each side.
    EXPECT_EQ(inner->geometry(),
              padded.rect().marginsRemoved(velmarine::ui::glass_style::kShadowMargins
                                           + QMargins(kPadding, kPadding, kPadding, kPadding)));
    // In the padding beside the child, and under the box's middle.
    const QRectF box = padded.boxRect();
    // Opaque red hides the shadow beneath it, so this colour can be compared exactly, without a
    // tolerance.
    EXPECT_EQ(shaded.pixelColor(QPointF(box.left() + kPadding / 2.0, box.center().y()).toPoint()), QColor(Qt::red));
    EXPECT_GT(
        shaded
            .pixelColor(QPointF(box.center().x(), box.bottom() + velmarine::ui::glass_style::kShadowOffsetY).toPoint())
            .alpha(),
        0)
        << "a shadow below";
}

TEST(SharedControlsTest, OptionRowShowsItsChoiceAndRunsItsAction)
{
    int taps = 0;
    std::unique_ptr<velmarine::ui::OptionRow> row(
        velmarine::ui::buildOptionRow(QStringLiteral("crop_16_9"), QStringLiteral("16:9 Landscape"),
                                      QStringLiteral("YouTube, Zoom, desktop"), true, [&] { ++taps; }));
    // The selected look is drawn before the click, so nothing the click does to the row can change
    // the image examined below.
    const QImage selected = render(*row, false, {360, row->sizeHint().height()});
    row->show();
    QTest::mouseClick(row.get(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    namespace style = velmarine::ui::option_row_style;
    // Selected: accent at 14 % fill, seen in the top padding's middle; the icon
    // square starts teal at its top-left, inside its rounded corner.
    const QPoint inFill(row->width() / 2, style::kPadding / 2);
    const QColor fill = selected.pixelColor(inFill);
    // The opacity is turned into a byte by cutting: 0.14 * 255 is 35.7, so 35, and the tolerance
    // of 3 takes up rounding in the painting.
    EXPECT_NEAR(fill.alpha(), int(style::kSelectedFillOpacity * 255), 3);
    const QRectF iconBox(style::kPadding, (row->height() - style::kIconBox) / 2.0, style::kIconBox, style::kIconBox);
    const QColor teal = selected.pixelColor(
        (iconBox.topLeft() + QPointF(style::kIconBoxRadius, style::kIconBoxRadius) / 2).toPoint());
    EXPECT_GT(teal.green(), teal.red() + 60);
    row->setSelected(false);
    // The row already has its theme and size, so it is grabbed directly. After deselection the
    // same point must show the plain surface again, which proves the tint came from the selection.
    const QImage plain = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(plain.pixelColor(inFill).alpha(), velmarine::ui::AppPalette::light().surface.alpha());
}

TEST(SharedControlsTest, RoundIconButtonIsAGlassCircleWithATooltip)
{
    velmarine::ui::RoundIconButton button(QStringLiteral("settings"), QStringLiteral("Settings"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Settings"));
    const QImage image = render(button, true, button.sizeHint());
    const QRectF circle = button.circleRect();
    EXPECT_EQ(circle.size(), QSizeF(46, 46));
    // This point is in the square around the circle but not in the circle: it lies about 22 pixels
    // across and 22 up from the centre, a distance of 31 against a radius of 23.
    EXPECT_LT(image.pixelColor(int(circle.left()) + 1, int(circle.top()) + 1).alpha(), 0x30) << "outside the circle";
    QSignalSpy clicked(&button, &velmarine::ui::RoundIconButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, circle.center().toPoint());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(SharedControlsTest, CircleActionButtonDrawsItsStylesLookForItsStateAndTheme)
{
    namespace style = velmarine::ui::circle_action_button_style;
    using style::Tone;
    constexpr QColor red(0xE5, 0x3E, 0x4D);
    // A fixed tone is the same in both themes, while a palette tone names a member that is looked
    // up in the current palette. The disabled fill is the text colour, far from red, so a button
    // drawing the wrong look is noticed.
    const style::Style twoLooks{
        .enabled = {Tone::fixed(red), Tone::fixed(red), Tone::fixed(Qt::white), Tone::fixed(Qt::white)},
        .disabled = {Tone::palette(&velmarine::ui::AppPalette::text), Tone::palette(&velmarine::ui::AppPalette::border),
                     Tone::palette(&velmarine::ui::AppPalette::mutedText),
                     Tone::palette(&velmarine::ui::AppPalette::mutedText)},
    };
    struct Case
    {
        bool enabled;
        bool dark;
        QColor fill;
    };
    const QList<Case> cases{
        {true, false, red},
        {true, true, red},
        {false, false, velmarine::ui::AppPalette::light().text},
        {false, true, velmarine::ui::AppPalette::dark().text},
    };
    for (const Case &c : cases) {
        velmarine::ui::CircleActionButton button(twoLooks, QStringLiteral("call_end"), QStringLiteral("End\ncall"));
        button.setEnabled(c.enabled);
        const QImage image = render(button, c.dark, button.sizeHint());
        const QRectF circle = button.circleRect();
        // Inside the outline, left of the icon and the label.
        const QColor fill = image.pixelColor(int(circle.left()) + 8, int(circle.center().y()));
        // rgb() leaves the alpha out, so only the colour of the fill is compared.
        EXPECT_EQ(fill.rgb(), c.fill.rgb()) << "enabled " << c.enabled << " dark " << c.dark;
    }
}

TEST(SharedControlsTest, BackdropGlowNeverTakesPointerInput)
{
    QWidget window;
    window.resize(200, 200);
    auto *button = new QPushButton(QStringLiteral("under"), &window);
    button->setGeometry(50, 50, 100, 40);
    auto *glow = new velmarine::ui::BackdropGlow({{0, 0}, QColor(Qt::cyan), 0.5}, &window);
    glow->setGeometry(window.rect());
    // The glow covers the whole window and is raised above the button, so it would be the one
    // found if it took part in hit testing.
    glow->raise();
    window.show();
    // childAt() passes over widgets that are transparent for mouse events, and over hidden ones,
    // which is why the window is shown first. The point (60, 60) lies inside the button's
    // rectangle.
    EXPECT_EQ(window.childAt(60, 60), button);
}

TEST(SharedControlsTest, ThemeSwitchRecoloursTheAppBackdropButNotTheVioletOne)
{
    velmarine::ui::AppTheme theme(false);
    QWidget root;
    auto *app = new velmarine::ui::Backdrop(velmarine::ui::backdrop_style::kApp, nullptr, &root);
    auto *violet = new velmarine::ui::Backdrop(velmarine::ui::backdrop_style::kViolet, nullptr, &root);
    app->setGeometry(0, 0, 100, 100);
    violet->setGeometry(100, 0, 100, 100);
    theme.install(&root);
    root.resize(200, 100);
    const QImage before = root.grab().toImage();
    // The second image is grabbed with no events run in between, so the switch has to be complete
    // when jumpTo() returns.
    theme.jumpTo(true);
    const QImage after = root.grab().toImage();
    // Each backdrop is sampled at its own centre in the root's coordinates: the left one must
    // change with the theme and the right one must keep its exact pixel.
    EXPECT_NE(before.pixel(app->geometry().center()), after.pixel(app->geometry().center()));
    EXPECT_EQ(before.pixel(violet->geometry().center()), after.pixel(violet->geometry().center()));
    EXPECT_EQ(QColor(after.pixel(app->geometry().topLeft())).rgb(),
              QColor(velmarine::ui::AppPalette::dark().backdropColors.front()).rgb())
        << "the top of the dark backdrop is its first colour, out of the glows' reach";
}

TEST(SharedControlsTest, SheetBodyHasHandleTitleAndRows)
{
    auto *first = new QLabel(QStringLiteral("1 "));
    auto *second = new QLabel(QStringLiteral("2 "));
    std::unique_ptr<velmarine::ui::SheetBody> body(
        velmarine::ui::buildSheetHeader(QStringLiteral("How many people?"), {first, second}));
    const QImage image = render(*body, true, {400, body->sizeHint().height()});
    EXPECT_EQ(body->title(), QStringLiteral("How many people?"));
    // The rows must come back as the same widgets in the order given, since that order is what the
    // sheet shows from top to bottom.
    EXPECT_EQ(body->rows(), (QList<QWidget *>{first, second}));
    namespace style = velmarine::ui::sheet_body_style;
    EXPECT_EQ(body->handleRect(),
              QRectF((body->width() - style::kHandleWidth) / 2.0, style::kPaddingTop, style::kHandleWidth,
                     style::kHandleHeight))
        << "centred at the top";
    EXPECT_EQ(image.pixelColor(style::kPaddingH / 2, body->height() / 2).rgb(), style::kFillDark.rgb())
        << "the dark sheet fill, beside the rows";
    EXPECT_LT(image.pixelColor(1, 1).alpha(), 30) << "rounded top corner";
    // The title label is looked up by its object name, so renaming it in the sheet means changing
    // this test too.
    EXPECT_GT(first->geometry().top(), body->findChild<QLabel *>(QStringLiteral("sheetTitle"))->geometry().bottom());
}

TEST(SharedControlsTest, AppIconBadgeShowsTheShippedIcon)
{
    // Without the image every pixel check below would be meaningless, so the test stops here if it
    // did not load.
    ASSERT_FALSE(velmarine::ui::AppIconBadge::iconImage().isNull());
    velmarine::ui::AppIconBadge badge(78);
    EXPECT_EQ(badge.badgeRect().size(), QSizeF(78, 78));
    const QImage image = render(badge, false, badge.sizeHint());
    namespace style = velmarine::ui::app_icon_badge_style;
    const QRectF box = badge.badgeRect();
    // The shipped image, inset in the badge, has its white camera body at (0.45, 0.64).
    const QRectF picture = box.adjusted(style::kImageInset * box.width(), style::kImageInset * box.height(),
                                        -style::kImageInset * box.width(), -style::kImageInset * box.height());
    const QColor body = image.pixelColor(
        QPointF(picture.left() + 0.45 * picture.width(), picture.top() + 0.64 * picture.height()).toPoint());
    // The smallest channel is what counts: only a colour high in red, green and blue alike, that
    // is close to white, has all three above 220.
    EXPECT_GT(std::min({body.red(), body.green(), body.blue()}), 220) << "the white camera body";
    // The glow is cast downwards: look half its offset below the badge.
    const QColor glow = image.pixelColor(
        QPointF(box.center().x(), box.bottom() + style::kGlowOffset * box.height() / 2).toPoint());
    EXPECT_GT(glow.alpha(), 10);
    EXPECT_GT(glow.blue(), glow.green()) << "a violet glow below";
}

TEST(AppFontsTest, PackagedFontsLoadAndIconNamesBecomeOneGlyph)
{
    const auto &report = velmarine::ui::loadAppFonts();
    EXPECT_TRUE(report.missingFiles.isEmpty()) << report.missingFiles.join(QLatin1Char(' ')).toStdString();
    const QStringList families = QFontDatabase::families();
    for (const char *family : {velmarine::ui::kUiFontFamily, velmarine::ui::kSerifFontFamily,
                               velmarine::ui::kEmojiFontFamily, velmarine::ui::kIconFontFamily})
        EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
    // QFontInfo reports the font that was really matched, where QFont would only repeat the
    // request. A fallback for a weight or an italic that is not installed would show up here.
    EXPECT_EQ(QFontInfo(velmarine::ui::appFont(14, 900)).family(), QStringLiteral("Lato"));
    EXPECT_TRUE(QFontInfo(velmarine::ui::serifFont(14, 400, true)).italic());

    for (const char *name : {"settings", "light_mode", "check_circle", "person_add", "videocam_off"}) {
        // The icon font replaces a whole name by one glyph through a ligature. If that failed,
        // "settings" would come out as eight glyphs, one for each letter.
        QTextLayout layout(QString::fromLatin1(name), velmarine::ui::iconFont(24));
        layout.beginLayout();
        // Glyph runs exist only after a line has been laid out between beginLayout() and
        // endLayout().
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const auto &run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        EXPECT_EQ(glyphs, 1) << name;
    }
}

TEST(AppFontsTest, AMissingFontIsWarnedAboutWithItsPackage)
{
    // A message handler is a plain function pointer, so the lambda cannot capture and reaches the
    // list only because it is static. It is cleared because a static list would keep its entries
    // if the test ran again in one process.
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            warnings.append(text);
    });
    const auto report = velmarine::ui::addFontFiles(
        {{QStringLiteral("/nonexistent/Velmarine-Test.ttf"), QStringLiteral("fonts-test")},
         {QStringLiteral("/usr/share/fonts/truetype/lato/Lato-Bold.ttf"), QStringLiteral("fonts-lato")}});
    // The former handler is put back before any check, so a failing assertion cannot leave this
    // one installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_EQ(report.missingFiles, QStringList{QStringLiteral("/nonexistent/Velmarine-Test.ttf")});
    EXPECT_EQ(report.loadedFiles.size(), 1);
    // Exactly one warning means the file that loaded caused none. The one for the missing file
    // must name the package given beside its path.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("fonts-test"))) << warnings.front().toStdString();
}

}  // namespace

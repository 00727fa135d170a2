// Renders every shared control and overlay in both themes into PNG contact
// sheets, with a JSON manifest of where the probed controls lie:
//   velmarine-theme-gallery OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/controls/app_icon_badge.h"
#include "app/ui/controls/backdrop.h"
#include "app/ui/controls/backdrop_glow.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/option_row.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/popup_menu.h"
#include "app/ui/overlay/sheet_body.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_theme.h"
#include "platform/util/monotonic_clock.h"

namespace {

constexpr QSize kSheetSize{1280, 900};
// The size of one overlay window. The saved picture is twice as wide, because two grabs stand side
// by side.
constexpr QSize kOverlaySize{720, 640};

// The gallery test reads these four numbers by index, so their order is part of the manifest's
// format.
QJsonArray rectJson(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// The widget's whole area in the coordinates of root, which must be one of its ancestors. Call it
// after the window is shown and laid out, or the position is not final.
QRect rectIn(const QWidget *w, const QWidget *root)
{
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

// Made without a parent; the layout it is added to gives it one, and with it an owner.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(velmarine::ui::appFont(11, 700));
    return label;
}

// One cell of the contact sheet: a caption over the control.
QWidget *cell(const QString &name, QWidget *control, Qt::Alignment align = Qt::AlignLeft)
{
    // The layout makes the control a child of this box, and the grid later does the same with the
    // box, so the window at the root ends up owning the whole tree.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(caption(name));
    // An alignment keeps the control at its own size; without one the layout would stretch it
    // across the cell.
    layout->addWidget(control, 0, align);
    // Takes the spare height, so that caption and control stay together at the top when a
    // neighbour makes the row taller.
    layout->addStretch(1);
    return box;
}

velmarine::ui::ActionTile *tile(const QString &label, const QString &icon, bool stacked, bool selected, int width)
{
    auto *t = new velmarine::ui::ActionTile(label, icon);
    t->setStacked(stacked);
    t->setSelected(selected);
    t->setFixedWidth(width);
    // The hint is read last, after the settings it may depend on. A later change to the tile's
    // height needs this step again.
    t->setFixedHeight(t->sizeHint().height());
    return t;
}

// A picture and the named rectangles in it, measured from the picture's top-left corner. The names
// become keys of the manifest.
struct Rendered
{
    QImage image;
    QJsonObject rects;
};

// Builds the whole scene under a window on the stack, shows it, grabs it and measures the probed
// controls. The widgets die with that window on return; just the image and plain numbers leave the
// function.
Rendered renderControls(bool dark)
{
    // Declared before the window, so it is destroyed after it and outlives the widgets it is
    // installed on.
    velmarine::ui::AppTheme theme(dark);
    auto *content = new QWidget;
    velmarine::ui::Backdrop root(velmarine::ui::backdrop_style::kApp, content);
    theme.install(&root);
    root.resize(kSheetSize);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(16, 16, 16, 16);

    auto *tileUnselected = tile(QStringLiteral("Start Camera"), QStringLiteral("videocam"), true, false, 150);
    auto *tileSelected = tile(QStringLiteral("Camera ON"), QStringLiteral("videocam"), true, true, 150);
    auto *tileMic = tile(QStringLiteral("Mic: OFF"), QStringLiteral("mic_off"), true, false, 150);
    auto *tileMore = new velmarine::ui::ActionTile(QStringLiteral("More"), QStringLiteral("more_horiz"));
    tileMore->setFillWidth(true);
    tileMore->setFixedWidth(320);
    auto *tileBadge = new velmarine::ui::ActionTile(QStringLiteral("Lower thirds"), QStringLiteral("subtitles"));
    tileBadge->setBadge(QStringLiteral("NEW"));
    auto *tileLongRow = tile(QStringLiteral("Picture blank or the wrong camera"), QStringLiteral("help"), false, false,
                             200);
    auto *tileLongStacked = tile(QStringLiteral("Picture blank or the wrong camera? Open More, then choose"),
                                 QStringLiteral("help"), true, false, 150);
    // The helper has already fixed the height from the earlier hint, so the hint has to be read
    // and fixed again, or the tile would keep its old height.
    tileLongStacked->setTileHeight(90);
    tileLongStacked->setFixedHeight(tileLongStacked->sizeHint().height());

    auto *tiles = new QWidget;
    auto *tileGrid = new QGridLayout(tiles);
    tileGrid->setContentsMargins(0, 0, 0, 0);
    tileGrid->addWidget(tileUnselected, 0, 0);
    tileGrid->addWidget(tileSelected, 0, 1);
    tileGrid->addWidget(tileMic, 0, 2);
    // This tile is 320 wide and spans two of the columns that hold 150 wide tiles.
    tileGrid->addWidget(tileMore, 1, 0, 1, 2);
    tileGrid->addWidget(tileBadge, 1, 2);
    tileGrid->addWidget(tileLongRow, 2, 0, 1, 2);
    tileGrid->addWidget(tileLongStacked, 2, 2);
    // Two rows by two columns, which leaves the third column free for the option rows and the
    // buttons beside it.
    grid->addWidget(cell(QStringLiteral("ActionTile: stacked, selected, row, badge, long labels"), tiles), 0, 0, 2, 2);

    auto *optionsBox = new QWidget;
    auto *options = new QVBoxLayout(optionsBox);
    options->setContentsMargins(0, 0, 0, 0);
    auto *optionSelected = new velmarine::ui::OptionRow(QStringLiteral("crop_16_9"), QStringLiteral("16:9 Landscape"),
                                                        QStringLiteral("YouTube, Zoom, desktop"), true);
    auto *optionPlain = new velmarine::ui::OptionRow(QStringLiteral("crop_portrait"), QStringLiteral("9:16 Vertical"),
                                                     QStringLiteral("Reels, Shorts, TikTok"), false);
    optionSelected->setFixedWidth(380);
    optionPlain->setFixedWidth(380);
    options->addWidget(optionSelected);
    options->addWidget(optionPlain);
    grid->addWidget(cell(QStringLiteral("OptionRow"), optionsBox), 0, 2);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // The icon names the other theme, the one a press would lead to: light_mode on the dark sheet.
    auto *themeButton = new velmarine::ui::RoundIconButton(
        dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"), QStringLiteral("Theme"));
    buttonRow->addWidget(themeButton);
    buttonRow->addWidget(new velmarine::ui::RoundIconButton(QStringLiteral("settings"), QStringLiteral("Settings")));
    buttonRow->addWidget(new velmarine::ui::AppButton(QStringLiteral("Reset")));
    auto *filled = new velmarine::ui::AppButton(QStringLiteral("Send"), velmarine::ui::AppButton::Kind::Filled);
    buttonRow->addWidget(filled);
    auto *busy = new velmarine::ui::AppButton(QStringLiteral("Send"), velmarine::ui::AppButton::Kind::Filled);
    busy->setBusy(true);
    buttonRow->addWidget(busy);
    grid->addWidget(cell(QStringLiteral("RoundIconButton, AppButton"), buttons), 1, 2);

    auto *glassText = new QLabel(QStringLiteral("GlassPanel: radius 20, spacing 16, shadow"));
    glassText->setWordWrap(true);
    auto *glass = new velmarine::ui::GlassPanel(glassText, 20);
    glass->setPadding(16);
    glass->setShadow(true);
    glass->setFixedSize(300, 110);
    // Padding and shadow are left at their defaults here, in contrast to the panel above.
    auto *bareChild = new QLabel(QStringLiteral("no colour, no spacing"));
    auto *bare = new velmarine::ui::GlassPanel(bareChild, 12);
    bare->setFixedSize(300, 48);
    auto *panels = new QWidget;
    auto *panelColumn = new QVBoxLayout(panels);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(glass);
    panelColumn->addWidget(bare);
    grid->addWidget(cell(QStringLiteral("GlassPanel"), panels), 2, 0);

    auto *badgeBig = new velmarine::ui::AppIconBadge(78);
    auto *violet = velmarine::ui::buildVioletBackdrop(nullptr);
    // The test compares the same points of this backdrop in both themes, so its size and its place
    // in the grid must not depend on the theme.
    violet->setFixedSize(260, 180);
    auto *violetContent = new QWidget;
    auto *violetLayout = new QVBoxLayout(violetContent);
    violetLayout->addWidget(badgeBig, 0, Qt::AlignCenter);
    violet->setChild(violetContent);
    grid->addWidget(cell(QStringLiteral("VioletBackdrop + AppIconBadge 78"), violet), 2, 1);

    auto *glowBox = new QWidget;
    glowBox->setFixedSize(260, 180);
    // A plain widget does not paint its palette's window colour unless this is set, and the glow
    // would then lie on the backdrop instead of on black.
    glowBox->setAutoFillBackground(true);
    QPalette black = glowBox->palette();
    black.setColor(QPalette::Window, Qt::black);
    glowBox->setPalette(black);
    // The colour's alpha 0xCC is 204 of 255, so 80 % opaque.
    auto *glow = new velmarine::ui::BackdropGlow({{0.5, -0.5}, QColor(0x7C, 0x5C, 0xFF, 0xCC), 0.6}, glowBox);
    // The box has no layout, so the glow would otherwise keep its default geometry.
    glow->setGeometry(glowBox->rect());
    grid->addWidget(cell(QStringLiteral("BackdropGlow (0.5, -0.5), 0.6"), glowBox), 2, 2);

    // The icon font draws each of these names as a single glyph by ligature. The spaces separate
    // the names and let the label wrap between them.
    auto *icons = new QLabel(QStringLiteral("settings light_mode dark_mode check_circle person_add videocam mic_off "
                                            "more_horiz call_end skip_next campaign bug_report"));
    icons->setFont(velmarine::ui::iconFont(28));
    icons->setWordWrap(true);
    icons->setFixedWidth(400);
    grid->addWidget(cell(QStringLiteral("Material icons"), icons), 3, 0);
    auto *serif = new QLabel(QStringLiteral("DejaVu Serif italic: Dr. Tessa Norland \u2728"));
    serif->setFont(velmarine::ui::serifFont(18, 700, true));
    auto *lato = new QLabel(QStringLiteral("Lato 900: Teleprompt & Rec \U0001F3A4"));
    lato->setFont(velmarine::ui::appFont(18, 900));
    auto *texts = new QWidget;
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->addWidget(lato);
    textColumn->addWidget(serif);
    grid->addWidget(cell(QStringLiteral("Fonts"), texts), 3, 1, 1, 2);
    // Row 4 is empty and takes the spare height, so the filled rows above stay compact.
    grid->setRowStretch(4, 1);

    root.show();
    // Lets pending layout and show events run before anything is grabbed or measured.
    QApplication::processEvents();
    Rendered out{root.grab().toImage(), {}};
    // The tile reports the rectangle it paints, which need not fill the widget, in its own
    // coordinates. A rectangle at (12, 8) in a tile at (24, 60) becomes (36, 68) in the picture.
    out.rects[QStringLiteral("tileSelected")] = rectJson(
        tileSelected->tileRect().toRect().translated(tileSelected->mapTo(&root, QPoint(0, 0))));
    out.rects[QStringLiteral("tileUnselected")] = rectJson(
        tileUnselected->tileRect().toRect().translated(tileUnselected->mapTo(&root, QPoint(0, 0))));
    out.rects[QStringLiteral("optionSelected")] = rectJson(rectIn(optionSelected, &root));
    out.rects[QStringLiteral("optionPlain")] = rectJson(rectIn(optionPlain, &root));
    out.rects[QStringLiteral("violet")] = rectJson(rectIn(violet, &root));
    // Here too the painted rectangle counts, since the test derives the picture's inset from its
    // width.
    const QRect badge = badgeBig->badgeRect().toRect().translated(badgeBig->mapTo(&root, QPoint(0, 0)));
    out.rects[QStringLiteral("iconBadge")] = rectJson(badge);
    out.rects[QStringLiteral("themeButton")] = rectJson(
        themeButton->circleRect().toRect().translated(themeButton->mapTo(&root, QPoint(0, 0))));
    return out;
}

// A window with the backdrop and an overlay host; the scene opens its overlays.
Rendered renderOverlays(bool dark)
{
    // Theme and host share one clock, and nothing here advances it, so whatever is timed by it
    // stays at its start while the pictures are taken.
    auto clock = std::make_shared<velmarine::util::FakeClock>();
    velmarine::ui::AppTheme theme(dark, clock);
    auto *content = new QWidget;
    velmarine::ui::Backdrop window(velmarine::ui::backdrop_style::kApp, content);
    theme.install(&window);
    window.resize(kOverlaySize);
    // Made before the window is shown: a child added to a visible parent stays hidden until it is
    // shown itself. The content has no layout, so the button is placed by hand.
    auto *anchor = new velmarine::ui::RoundIconButton(QStringLiteral("settings"), QStringLiteral("Settings"), content);
    anchor->move(500, 20);
    // The calls that open overlays are given the content or the anchor, not the host, so the host
    // has to be in place before them.
    auto *host = new velmarine::ui::OverlayHost(content, clock);
    window.show();
    QApplication::processEvents();

    auto *body = velmarine::ui::buildSheetHeader(
        QStringLiteral("Video shape"),
        {velmarine::ui::buildOptionRow(QStringLiteral("crop_16_9"), QStringLiteral("16:9 Landscape"),
                                       QStringLiteral("YouTube, Zoom, desktop"), true, {}),
         velmarine::ui::buildOptionRow(QStringLiteral("crop_portrait"), QStringLiteral("9:16 Vertical"),
                                       QStringLiteral("Reels, Shorts, TikTok"), false, {})});
    auto *sheet = velmarine::ui::BottomSheet::open(content, body);
    QApplication::processEvents();
    // Grabbed before the dialog opens, so this picture has the sheet's barrier alone. The test
    // measures the darker right half against it.
    const QImage sheetAlone = window.grab().toImage();

    auto *dialog = velmarine::ui::AppDialog::create(content);
    dialog->setTitle(QStringLiteral("End the call?"), QStringLiteral("call_end"));
    dialog->setMessage(QStringLiteral("The call ends and your camera turns off."));
    dialog->addCloseAction(QStringLiteral("Cancel"), false);
    dialog->addCloseAction(QStringLiteral("End call"), true, velmarine::ui::AppButton::Kind::Filled);
    // The returned future is dropped, because nothing here waits for an answer.
    dialog->open();
    velmarine::ui::PopupMenu::open(anchor,
                                   {{QStringLiteral("Rename"), 1, QStringLiteral("edit")},
                                    {QStringLiteral("Delete"), 2, QStringLiteral("delete")}});
    host->showSnackBar(
        velmarine::ui::SnackBar(QStringLiteral("Link copied")).withAction(QStringLiteral("Undo"), [] {}));
    QApplication::processEvents();

    // Left: the sheet alone; right: a dialog, a menu and a snack bar over it.
    const QImage everything = window.grab().toImage();
    // A new QImage of a given size starts with undefined pixels; the two grabs cover it
    // completely. With a 720 wide window it becomes 1440 wide and the second grab starts at x =
    // 720.
    Rendered out{QImage(sheetAlone.width() * 2, sheetAlone.height(), QImage::Format_ARGB32_Premultiplied), {}};
    {
        // The block ends the painter before the image is returned, since a painter must not
        // outlive the image it draws on.
        QPainter painter(&out.image);
        painter.drawImage(0, 0, sheetAlone);
        painter.drawImage(sheetAlone.width(), 0, everything);
    }
    // Window coordinates fit the left half as they are; in the right half the same control lies
    // one window width further right.
    out.rects[QStringLiteral("sheetPanel")] = rectJson(rectIn(sheet->panel(), &window));
    out.rects[QStringLiteral("sheetHandle")] = rectJson(
        body->handleRect().toRect().translated(body->mapTo(&window, QPoint(0, 0))));
    return out;
}

// Names the path on stderr on failure, so the caller just has to stop. The format is given
// explicitly and does not depend on the file's suffix.
bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

// Returns 0 on success, 1 when output cannot be written and 2 on wrong usage. The gallery test
// accepts nothing but 0 and prints stderr otherwise.
int main(int argc, char **argv)
{
    // Comes before the check of argc because QApplication removes the options Qt itself
    // understands, such as -platform, from the arguments.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent directories too, and succeeds if the directory already exists.
    if (!QDir().mkpath(dir.path()))
        return 1;
    // Needs the application object, and must come before the first label is given a font.
    velmarine::ui::loadAppFonts();
    QJsonObject manifest;
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const Rendered controls = renderControls(dark);
        const Rendered overlays = renderOverlays(dark);
        // Stops at the first failure: if the controls cannot be saved, the overlays are not tried.
        if (!save(controls.image, dir.filePath(QStringLiteral("controls-%1.png").arg(name)))
            || !save(overlays.image, dir.filePath(QStringLiteral("overlays-%1.png").arg(name))))
            return 1;
        // Both pictures' rectangles go into one object per theme, so their names must differ; on a
        // clash the overlay's rectangle would replace the control's.
        QJsonObject entry = controls.rects;
        for (auto it = overlays.rects.begin(); it != overlays.rects.end(); ++it)
            entry[it.key()] = it.value();
        manifest[name] = entry;
    }
    QFile file(dir.filePath(QStringLiteral("manifest.json")));
    // Written last, after all four pictures have been saved, so a failed run does not leave a new
    // manifest for incomplete output. A write error is reported as -1.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(manifest).toJson()) < 0)
        return 1;
    return 0;
}

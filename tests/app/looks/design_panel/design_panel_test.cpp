// The design panel and the look sheet: tabs, light sliders, backgrounds and
// the lower-thirds tab, each acting on the models at once and following them
// in place, in the side panel and in an open sheet alike.
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/core/studio_model.h"
#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/design_panel/background_tile.h"
#include "app/looks/design_panel/backgrounds_tab.h"
#include "app/looks/design_panel/brand_swatch.h"
#include "app/looks/design_panel/design_panel.h"
#include "app/looks/design_panel/design_switch.h"
#include "app/looks/design_panel/design_tab_button.h"
#include "app/looks/design_panel/design_text_field.h"
#include "app/looks/design_panel/lighting_tab.h"
#include "app/looks/design_panel/look_sheet.h"
#include "app/looks/design_panel/look_slider.h"
#include "app/looks/design_panel/lower_third_name_editor.h"
#include "app/looks/design_panel/lower_thirds_tab.h"
#include "app/looks/design_panel/template_card.h"
#include "app/looks/looks_model.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_theme.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::looks {
namespace {

// Gives each test a model on its own preference file, a looks model and a bare root window. A test
// calls showPanel first, which sets up theme, overlay host and panel, and then checks that widgets
// and models follow each other.
class DesignPanelTest : public ::testing::Test
{
protected:
    // Blocks until the preferences are loaded, so a load still under way cannot mix with the
    // values a test sets.
    DesignPanelTest()
        : model(dir.filePath(QStringLiteral("preferences.json")))
    {
        testing::blockingWait(model.loadPreferences());
    }

    // Runs before the fixture's members are destroyed, so model and dir can still be used. The
    // removed key is only a marker: what counts is waiting for an operation issued after the
    // test's own saves.
    void TearDown() override
    {
        // Saves still under way finish before the folder goes.
        testing::blockingWait(prefs::PreferenceStore::open(model.settings().preferenceFilePath())
                                  ->remove(QStringLiteral("test_barrier")));
    }

    // A panel shown in a themed window at the side panel's width.
    DesignPanel *showPanel(DesignTab tab, bool compact)
    {
        (new ui::AppTheme(true, {}, &root))->install(&root);
        // The host goes into the window before the panel, so an overlay is in place by the time a
        // test opens a sheet.
        host = new ui::OverlayHost(&root);
        auto *panel = new DesignPanel(model, looks, tab, compact, &root);
        panel->setGeometry(0, 0, 380, 900);
        root.resize(1100, 900);
        root.show();
        return panel;
    }

    // The order of these members matters, as they are destroyed from the last to the first: root
    // goes first and takes the panels with it, then the two models the panels refer to, and the
    // folder with the preference file last.
    QTemporaryDir dir;
    core::StudioModel model;
    LooksModel looks;
    QWidget root;
    // Owned by root through Qt's parent link, so the fixture must not delete it. Null until
    // showPanel has run.
    ui::OverlayHost *host = nullptr;
};

TEST_F(DesignPanelTest, TabsStartWhereAskedAndChangeOnlyByATap)
{
    const std::vector<std::pair<DesignTab, QString>> tabs = {
        {DesignTab::lowerThirds, QStringLiteral("Lower Thirds")},
        {DesignTab::lighting, QStringLiteral("Beauty & Light")},
        {DesignTab::backgrounds, QStringLiteral("Bg & Blur")},
    };
    // Starts on the lighting tab, so that both the tab asked for and a later switch away from it
    // can be told apart from the other two.
    DesignPanel *panel = showPanel(DesignTab::lighting, false);
    for (const auto &[tab, label] : tabs)
        EXPECT_EQ(panel->tabButton(tab)->text(), label);
    EXPECT_EQ(panel->currentTab(), DesignTab::lighting);
    EXPECT_TRUE(panel->tabButton(DesignTab::lighting)->isCurrent());
    // A tab not yet visited has no widget, so this accessor returns null and must not be followed
    // here.
    EXPECT_EQ(panel->lowerThirdsTab(), nullptr);

    QTest::mouseClick(panel->tabButton(DesignTab::backgrounds), Qt::LeftButton);
    EXPECT_EQ(panel->currentTab(), DesignTab::backgrounds);
    EXPECT_TRUE(panel->backgroundsTab()->isVisible());
    // The tab that was left is hidden, not deleted: its accessor still gives a widget to ask. Only
    // a tab never shown reads as null.
    EXPECT_FALSE(panel->lightingTab()->isVisible());
    EXPECT_FALSE(panel->tabButton(DesignTab::lighting)->isCurrent());
    // Model changes leave the tab alone.
    looks.toggleBeauty();
    model.toggleShowLowerThirds();
    EXPECT_EQ(panel->currentTab(), DesignTab::backgrounds);
}

TEST_F(DesignPanelTest, SlidersShowRangesAndTwoDecimalsWithoutWritingBack)
{
    DesignPanel *panel = showPanel(DesignTab::lighting, false);
    LightingTab *lighting = panel->lightingTab();
    struct Row
    {
        QString label;
        double min;
        double max;
        QString shown;
    };
    // The rows stand in the order of the sliders, with each slider's range and the text it shows
    // for an untouched look.
    const std::vector<Row> rows = {
        {QStringLiteral("Soft look"), 0, 1, QStringLiteral("0.65")},
        {QStringLiteral("Brightness"), -0.5, 0.5, QStringLiteral("0.00")},
        {QStringLiteral("Contrast"), 0.5, 1.5, QStringLiteral("1.00")},
        {QStringLiteral("Warmth"), -0.5, 0.5, QStringLiteral("0.00")},
        {QStringLiteral("Exposure"), -0.5, 0.5, QStringLiteral("0.00")},
    };
    // Stops the test on a wrong count, since the loop below indexes the sliders by row.
    ASSERT_EQ(lighting->sliders().size(), int(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LookSlider *slider = lighting->sliders()[int(i)];
        EXPECT_EQ(slider->label(), rows[i].label);
        EXPECT_EQ(slider->min(), rows[i].min);
        EXPECT_EQ(slider->max(), rows[i].max);
        EXPECT_EQ(slider->valueText(), rows[i].shown);
    }

    // The user drags brightness to its left end and warmth a little.
    LookSlider *brightness = lighting->sliders()[1];
    // QSlider sends valueChanged for a value set from code too, so this takes the same path as a
    // drag. Position 0 is the left end, which for brightness means -0.5.
    brightness->slider()->setValue(0);
    EXPECT_DOUBLE_EQ(looks.look().brightness(), -0.5);
    EXPECT_EQ(brightness->valueText(), QStringLiteral("-0.50"));
    // The slider has 1000 steps over a range of width 1, so position 623 gives -0.5 + 0.623 =
    // 0.123. The model keeps all three decimals; only the text is cut to 0.12.
    lighting->sliders()[3]->slider()->setValue(623);
    EXPECT_NEAR(looks.look().warmth(), 0.123, 1e-9);
    EXPECT_EQ(lighting->sliders()[3]->valueText(), QStringLiteral("0.12"));

    // A value outside the range or between positions is shown, never rounded
    // or clamped back into the model.
    QSignalSpy lookChanged(&looks, &LooksModel::changed);
    // Two fields in one update make one signal. A slider that wrote back its own position would
    // show up here: 0.6666 lies between positions 666 and 667 and would come back as 0.667, with a
    // second signal.
    looks.updateLook({.softLook = 0.6666, .contrast = 1.8});
    EXPECT_EQ(lookChanged.count(), 1);
    EXPECT_DOUBLE_EQ(looks.look().softLook(), 0.6666);
    EXPECT_DOUBLE_EQ(looks.look().contrast(), 1.8);
    EXPECT_EQ(lighting->sliders()[0]->valueText(), QStringLiteral("0.67"));
    EXPECT_EQ(lighting->sliders()[2]->valueText(), QStringLiteral("1.80"));
    // The handle stops at the end of its range, 1.5, while the text beside it still shows the
    // model's 1.80.
    EXPECT_EQ(lighting->sliders()[2]->slider()->value(), lighting->sliders()[2]->slider()->maximum());
}

TEST_F(DesignPanelTest, BeautyFlipsAndResetKeepsBeautyAndBackground)
{
    DesignPanel *panel = showPanel(DesignTab::lighting, true);
    LightingTab *lighting = panel->lightingTab();
    // Counts requests from the switch itself, to tell a user's tap from a state the switch merely
    // follows.
    QSignalSpy asked(lighting->beautySwitch(), &DesignSwitch::flipRequested);
    QTest::mouseClick(lighting->beautySwitch(), Qt::LeftButton);
    EXPECT_TRUE(looks.look().beautyOn());
    EXPECT_TRUE(lighting->beautySwitch()->isOn());
    // Two flips end where they began, with beauty on, so the final state shows the switch kept up
    // with both, and the count of 1 shows neither was sent back as a request.
    looks.toggleBeauty();
    looks.toggleBeauty();  // flipped elsewhere: the switch follows and asks nothing
    EXPECT_TRUE(lighting->beautySwitch()->isOn());
    EXPECT_EQ(asked.count(), 1);

    looks.selectBackground(VirtualBackgroundMode::blurSoft);
    // Moves all five values off their defaults, so a slider the reset forgot would show its old
    // number in the list below.
    looks.updateLook({.softLook = 0.1, .brightness = 0.3, .contrast = 0.7, .warmth = -0.2, .exposure = 0.4});
    QTest::mouseClick(lighting->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(looks.look().beautyOn());
    EXPECT_EQ(looks.look().background(), VirtualBackgroundMode::blurSoft);
    QStringList shown;
    for (const LookSlider *slider : lighting->sliders())
        shown << slider->valueText();
    EXPECT_EQ(shown, (QStringList{"0.65", "0.00", "1.00", "0.00", "0.00"}));
}

TEST_F(DesignPanelTest, BackgroundGroupsAndTheOneSelectedTile)
{
    DesignPanel *panel = showPanel(DesignTab::backgrounds, false);
    BackgroundsTab *tab = panel->backgroundsTab();
    EXPECT_EQ(tab->groupTitles(), (QStringList{"Basic", "Nature", "Studio", "Photos"}));
    ASSERT_EQ(tab->tiles().size(), kVirtualBackgroundModeCount);
    // Indexing a std::map creates a missing entry as 0, so a group without tiles fails its count
    // below instead of breaking the test. The four counts add up to 3 + 5 + 6 + 20 = 34 tiles.
    std::map<BackgroundCategory, int> perGroup;
    QList<const BackgroundTile *> selected;
    for (const BackgroundTile *tile : tab->tiles()) {
        ++perGroup[backgroundCategoryOf(tile->mode())];
        EXPECT_EQ(tile->label(), backgroundLabel(tile->mode()));
        if (tile->isSelected())
            selected << tile;
    }
    EXPECT_EQ(perGroup[BackgroundCategory::basic], 3);
    EXPECT_EQ(perGroup[BackgroundCategory::nature], 5);
    EXPECT_EQ(perGroup[BackgroundCategory::studio], 6);
    EXPECT_EQ(perGroup[BackgroundCategory::photo], 20);
    // Must hold before selected[0] is read; it also rules out two tiles being checked at once.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->label(), QStringLiteral("Studio (default)"));

    // Twenty photos: seven rows of three columns, two in the last.
    QList<const BackgroundTile *> photos;
    for (const BackgroundTile *tile : tab->tiles())
        if (backgroundCategoryOf(tile->mode()) == BackgroundCategory::photo)
            photos << tile;
    // Sets keep each position once, so their sizes are the numbers of distinct rows and columns:
    // 20 tiles over 3 columns fill 6 rows and leave 2 for a seventh.
    QSet<int> rowsTop;
    QSet<int> columnsLeft;
    for (const BackgroundTile *tile : photos) {
        rowsTop.insert(tile->y());
        columnsLeft.insert(tile->x());
        EXPECT_NEAR(double(tile->width()) / tile->height(), 0.95, 0.02);
    }
    EXPECT_EQ(rowsTop.size(), 7);
    EXPECT_EQ(columnsLeft.size(), 3);
    // The last two photos sit side by side: one tile width plus the gap of 8 apart, within a pixel
    // for rounding.
    EXPECT_NEAR(photos.last()->x(), photos[photos.size() - 2]->x() + photos[0]->width() + 8, 1);
}

TEST_F(DesignPanelTest, ChoosingATileMovesTheCheckInSidePanelAndSheetAlike)
{
    DesignPanel *side = showPanel(DesignTab::backgrounds, false);
    // Opened from the side panel but on the same two models, which are the only link between the
    // two panels.
    ui::BottomSheet *sheet = openLookSheet(side, model, looks, DesignTab::backgrounds);
    auto *body = qobject_cast<LookSheetBody *>(sheet->body());
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->dark());
    DesignPanel *inSheet = body->designPanel();
    // The sheet builds its own panel in compact form, although the side panel it was opened from
    // is not compact.
    EXPECT_TRUE(inSheet->compact());
    EXPECT_EQ(inSheet->currentTab(), DesignTab::backgrounds);

    // Lets the sheet lay out its tiles before one is clicked, since the click goes to the tile's
    // middle.
    QCoreApplication::processEvents();
    BackgroundTile *tile = inSheet->backgroundsTab()->tiles()[12];
    QTest::mouseClick(tile, Qt::LeftButton);
    // No event loop turn between the choice and the check: both follow at once.
    EXPECT_EQ(looks.look().background(), tile->mode());
    // Checks every tile in both panels, so an old check left behind fails just as a missing new
    // one does.
    for (DesignPanel *panel : {side, inSheet}) {
        for (const BackgroundTile *each : panel->backgroundsTab()->tiles())
            EXPECT_EQ(each->isSelected(), each->mode() == tile->mode()) << each->label().toStdString();
    }
}

TEST_F(DesignPanelTest, TheLookSheetOpensOnTheCardsTab)
{
    // Called for the theme and the overlay host it sets up; the panel it returns is not needed.
    showPanel(DesignTab::lowerThirds, false);
    for (const DesignTab tab : {DesignTab::backgrounds, DesignTab::lighting, DesignTab::lowerThirds}) {
        ui::BottomSheet *sheet = openLookSheet(&root, model, looks, tab);
        auto *body = qobject_cast<LookSheetBody *>(sheet->body());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->designPanel()->currentTab(), tab);
        EXPECT_TRUE(body->designPanel()->tabButton(tab)->isCurrent());
        // Closes the sheet before the next one opens, so the sheets do not pile up on each other.
        sheet->close();
    }
}

TEST_F(DesignPanelTest, DesignCardsAsGridOrStripAndTheirChoice)
{
    DesignPanel *wide = showPanel(DesignTab::lowerThirds, false);
    // A second panel on the same models, so that one choice can be checked in the grid and in the
    // strip together.
    auto *compact = new DesignPanel(model, looks, DesignTab::lowerThirds, true, &root);
    compact->setGeometry(0, 0, 380, 900);
    compact->show();

    LowerThirdsTab *grid = wide->lowerThirdsTab();
    LowerThirdsTab *strip = compact->lowerThirdsTab();
    ASSERT_EQ(grid->templateCards().size(), 17);
    ASSERT_EQ(strip->templateCards().size(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(grid->templateCards()[i]->record(), lowerThirdTemplates()[i]);
    const TemplateCard *first = grid->templateCards()[0];
    const TemplateCard *second = grid->templateCards()[1];
    EXPECT_NEAR(first->boxRect().width() / first->boxRect().height(), 1.35, 0.02);
    EXPECT_EQ(first->geometry().top(), second->geometry().top());
    // The cast tells the two layouts apart: the grid's area is a plain widget, the strip's is a
    // scroll area of its own.
    EXPECT_EQ(qobject_cast<QScrollArea *>(grid->cardsArea()), nullptr);
    auto *stripArea = qobject_cast<QScrollArea *>(strip->cardsArea());
    ASSERT_NE(stripArea, nullptr);
    EXPECT_EQ(stripArea->viewport()->height(), 128);  // the scroll bar lies below
    EXPECT_EQ(strip->templateCards()[0]->boxRect().width(), 112);
    // The first and the last card share a top edge, so all the strip's cards lie in one row.
    EXPECT_EQ(strip->templateCards()[0]->geometry().top(), strip->templateCards()[16]->geometry().top());

    // The sample plate is scaled down to fit and never up.
    for (const TemplateCard *card : grid->templateCards()) {
        EXPECT_GT(card->previewScale(), 0.0) << card->record().name.toStdString();
        EXPECT_LE(card->previewScale(), 1.0);
        EXPECT_TRUE(card->boxRect().contains(card->previewRect())) << card->record().name.toStdString();
    }

    // Five cards of 112 already take 560 of a panel 380 wide, so this card starts outside the
    // visible part. QTest sends the click straight to the widget, so no scrolling is needed first.
    QTest::mouseClick(strip->templateCards()[5], Qt::LeftButton);
    EXPECT_EQ(looks.lowerThirdTemplate(), lowerThirdTemplates()[5].id);
    for (LowerThirdsTab *tab : {grid, strip})
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(tab->templateCards()[i]->isSelected(), i == 5);
}

TEST_F(DesignPanelTest, BrandSwatchesAndTheStageSwitch)
{
    LowerThirdsTab *tab = showPanel(DesignTab::lowerThirds, false)->lowerThirdsTab();
    const QList<BrandSwatch *> &swatches = tab->swatches();
    ASSERT_EQ(swatches.size(), 10);
    // The first swatch holds no colour and stands for having no brand colour. The coloured ones
    // therefore sit one place further on than in the list below, hence the i + 1.
    EXPECT_FALSE(swatches[0]->colour());
    const std::vector<QRgb> colours{0xFF3B82F6, 0xFF14B8A6, 0xFF22C55E, 0xFFF59E0B, 0xFFEF4444,
                                    0xFFEC4899, 0xFF8B5CF6, 0xFFD4AF37, 0xFFF5F5F5};
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(swatches[int(i) + 1]->colour(), colours[i]);
    // Returns the indexes of all selected swatches, not just the first, so comparing with a list
    // of one also proves that no other is selected.
    const auto selectedIndexes = [&] {
        QList<int> out;
        for (int i = 0; i < swatches.size(); ++i)
            if (swatches[i]->isSelected())
                out << i;
        return out;
    };
    EXPECT_EQ(selectedIndexes(), QList<int>{0});
    // Swatch 8 is colours[7], 0xFFD4AF37, because of the shift by one.
    QTest::mouseClick(swatches[8], Qt::LeftButton);
    EXPECT_EQ(model.settings().brandColor(), std::optional<QRgb>(0xFFD4AF37));
    EXPECT_EQ(selectedIndexes(), QList<int>{8});
    QTest::mouseClick(swatches[0], Qt::LeftButton);
    EXPECT_FALSE(model.settings().brandColor());
    EXPECT_EQ(selectedIndexes(), QList<int>{0});

    // "Show all" flips the stage-wide value; the panels keep their own.
    model.setShowLowerThird(1, false);
    QSignalSpy asked(tab->showAllSwitch(), &DesignSwitch::flipRequested);
    QTest::mouseClick(tab->showAllSwitch(), Qt::LeftButton);
    EXPECT_FALSE(model.showLowerThirds());
    EXPECT_FALSE(tab->showAllSwitch()->isOn());
    // Flipped through the model this time: the switch follows, yet the count of requests stays at
    // the one click.
    model.toggleShowLowerThirds();
    EXPECT_TRUE(tab->showAllSwitch()->isOn());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(model.stage().speakers()[1].showLowerThird());
    EXPECT_TRUE(tab->nameEditors()[0]->showSwitch()->isOn());
    EXPECT_FALSE(tab->nameEditors()[1]->showSwitch()->isOn());
}

TEST_F(DesignPanelTest, EditorsFollowThePanelCountAndKeepWhatIsTyped)
{
    LowerThirdsTab *tab = showPanel(DesignTab::lowerThirds, false)->lowerThirdsTab();
    const auto indexes = [&] {
        QList<int> out;
        for (const LowerThirdNameEditor *editor : tab->nameEditors())
            out << editor->panelIndex();
        return out;
    };
    EXPECT_EQ(indexes(), (QList<int>{0, 1}));
    // Going to four panels also fills the stage up to four speaker cards, which the later, smaller
    // counts do not take away.
    model.stage().choosePanelCount(4);
    EXPECT_EQ(indexes(), (QList<int>{0, 1, 2, 3}));
    ASSERT_EQ(model.stage().speakers().size(), 4);

    // Kept to compare by address after the count changes: equal text alone would not prove that
    // the editor survived.
    LowerThirdNameEditor *second = tab->nameEditors()[1];
    QLineEdit *name = second->nameField()->editor();
    // With everything selected, the typed letters replace the old name instead of being added to
    // it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Bo"));
    // Three panels of four cards: three editors; the second is the same one,
    // with what was typed.
    model.stage().choosePanelCount(3);
    EXPECT_EQ(indexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(tab->nameEditors()[1], second);
    EXPECT_EQ(name->text(), QStringLiteral("Bo"));
    EXPECT_EQ(tab->nameEditors()[2]->objectName(), QStringLiteral("pe2"));

    // One panel, then two again: the second editor is new, filled from its card.
    model.stage().choosePanelCount(1);
    EXPECT_EQ(indexes(), QList<int>{0});
    // Card 1 is still there while only one panel is shown, so it can be renamed with no editor
    // open on it. The new editor must then read the card, not the "Bo" typed earlier.
    model.stage().setSpeaker(1, model.stage().speakers()[1].copyWith({.name = QStringLiteral("Robert")}));
    model.stage().choosePanelCount(2);
    EXPECT_EQ(indexes(), (QList<int>{0, 1}));
    // Fetched again from the tab, because the earlier pointers belong to the editor that went away
    // with the second panel.
    EXPECT_EQ(tab->nameEditors()[1]->nameField()->editor()->text(), QStringLiteral("Robert"));
}

}  // namespace
}  // namespace velmarine::looks

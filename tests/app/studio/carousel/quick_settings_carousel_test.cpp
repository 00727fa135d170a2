// The quick settings row: how far-off cards are drawn, where a released row
// settles, the five cards built from the studio and the look, taps, drags and
// the wheel, and its place in the narrow studio page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <optional>

#include "app/core/studio_model.h"
#include "app/looks/cards/aspect_preview_painter.h"
#include "app/looks/cards/background_preview_painter.h"
#include "app/looks/cards/beauty_preview_painter.h"
#include "app/looks/cards/look_card.h"
#include "app/looks/cards/lower_thirds_preview_painter.h"
#include "app/looks/cards/panels_preview_painter.h"
#include "app/looks/design_panel/design_panel.h"
#include "app/looks/design_panel/look_sheet.h"
#include "app/looks/looks_model.h"
#include "app/looks/studio_looks.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/carousel/carousel_rules.h"
#include "app/studio/carousel/quick_cards.h"
#include "app/studio/carousel/quick_settings_carousel.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_page.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/sheet_body.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::studio;
using namespace std::chrono_literals;
using velmarine::core::StudioAspectRatio;
using velmarine::looks::DesignTab;
using velmarine::looks::LookCard;
using velmarine::looks::LooksModel;
using velmarine::looks::VirtualBackgroundMode;
using velmarine::testing::processEventsUntil;

namespace {

// The cast gives null when the card carries another kind of painter, and the tests use the result
// without a check, so ask for the painter class that belongs to the card's index. The pointer is
// borrowed from the card info; keep the list of cards alive while using it.
template<typename Painter>
const Painter *painterOf(const velmarine::looks::LookCardInfo &info)
{
    return dynamic_cast<const Painter *>(info.painter.get());
}

}  // namespace

// The expected numbers lie on two straight lines: opacity is 1 - 0.32 t and scale is 1 - 0.14 t,
// with t the distance in pages, capped at 1.5. At t = 0.49 that gives 0.8432 and 0.9314.
TEST(CarouselRulesTest, CardsFadeAndShrinkWithTheirDistanceFromTheMiddle)
{
    const struct
    {
        double page;
        int index;
        double t, opacity, scale;
        // A card counts as selected while it is strictly less than half a page away, so at 2.49
        // card 2 still is, and at 2.5 there is no selected card at all.
        bool selected;
    } cases[]{
        {2, 2, 0, 1.0, 1.0, true},        {2, 1, 1, 0.68, 0.86, false},
        {2, 3, 1, 0.68, 0.86, false},     {2, 0, 1.5, 0.52, 0.79, false},    // two pages off counts as 1.5
        {2, 4, 1.5, 0.52, 0.79, false},   {2.5, 2, 0.5, 0.84, 0.93, false},  // halfway: neither card is selected
        {2.5, 3, 0.5, 0.84, 0.93, false}, {2.49, 2, 0.49, 0.8432, 0.9314, true},
        {-0.0, 0, 0, 1.0, 1.0, true},  // a negative zero counts as 0
        {0, 4, 1.5, 0.52, 0.79, false},
    };
    for (const auto &c : cases) {
        const CardPresentation shown = presentCard(c.page, c.index);
        EXPECT_NEAR(shown.distance, c.t, 1e-9) << c.page << " " << c.index;
        EXPECT_NEAR(shown.opacity, c.opacity, 1e-9) << c.page << " " << c.index;
        EXPECT_NEAR(shown.scale, c.scale, 1e-9) << c.page << " " << c.index;
        EXPECT_EQ(shown.selected, c.selected) << c.page << " " << c.index;
    }
}

// A slow release rounds to the nearest page, while a fast one goes on in its direction: 2.1 at 400
// ends on 3 although 2 is nearer, and 2.9 at -400 ends on 2. A positive velocity leads to higher
// pages.
TEST(CarouselRulesTest, ReleasedRowSettlesOnAPage)
{
    const struct
    {
        double page, velocity;
        int settled;
    } cases[]{
        {2.4, 0, 2},    {2.6, 0, 3}, {2.1, 400, 3}, {2.9, -400, 2}, {2.1, 40, 2},  // too slow to be a fling
        {3.8, 900, 4},                                                             // never past the last card
        {0.2, -900, 0},                                                            // nor before the first
    };
    for (const auto &c : cases)
        EXPECT_EQ(settlePage(c.page, c.velocity, 5), c.settled) << c.page << " " << c.velocity;
}

class QuickCardsTest : public ::testing::Test
{
protected:
    // Declared before the model, which takes its path from it; members are destroyed in reverse
    // order, so the directory also outlasts the model.
    QTemporaryDir dir;
    // The directory is new for every test, so no preferences carry over and the captions of a
    // first start can be expected.
    velmarine::core::StudioModel model{dir.filePath(QStringLiteral("prefs.json"))};
    LooksModel looks;
};

TEST_F(QuickCardsTest, FiveCardsFollowTheStudioAndTheLook)
{
    // Empty actions are enough here, as the captions, colours and painters do not depend on them.
    auto cards = buildQuickCards(model, looks, {});
    const QString titles[]{QStringLiteral("Panels"), QStringLiteral("Aspect"), QStringLiteral("Lower thirds"),
                           QStringLiteral("Beauty & light"), QStringLiteral("Background")};
    const QColor firstColours[]{QColor(0xFF14B8A6), QColor(0xFFF59E0B), QColor(0xFF3B82F6), QColor(0xFFF472B6),
                                QColor(0xFF22C55E)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cards[i].title, titles[i]);
        EXPECT_EQ(cards[i].colors[0], firstColours[i]) << i;
    }
    // The first start: two panels, 16:9, the first design, beauty off, the plain background.
    EXPECT_EQ(cards[0].caption, QStringLiteral("2 people"));
    EXPECT_EQ(cards[1].caption, QStringLiteral("16:9 wide"));
    EXPECT_EQ(cards[2].caption, QStringLiteral("Clean Minimal"));
    // The second colour of this card comes from the chosen design, unlike its first, which is the
    // card's own.
    EXPECT_EQ(cards[2].colors[1], QColor(0xFF38BDF8));
    EXPECT_EQ(cards[3].caption, QStringLiteral("Natural"));
    EXPECT_EQ(cards[4].caption, QStringLiteral("Studio (default)"));
    EXPECT_EQ(cards[1].colors[1], QColor(0xFFEC4899));

    model.stage().choosePanelCount(1);
    model.stage().setAspectRatio(StudioAspectRatio::vertical9x16);
    looks.toggleBeauty();
    looks.selectBackground(VirtualBackgroundMode::photoAmberPodcast);
    // The changes above are read by building the cards again; the caption and the picture are then
    // checked separately, since both have to follow the same state.
    cards = buildQuickCards(model, looks, {});
    EXPECT_EQ(cards[0].caption, QStringLiteral("1 person"));
    EXPECT_EQ(painterOf<velmarine::looks::PanelsPreviewPainter>(cards[0])->panelCount(), 1);
    EXPECT_EQ(cards[1].caption, QStringLiteral("9:16 tall"));
    EXPECT_TRUE(painterOf<velmarine::looks::AspectPreviewPainter>(cards[1])->vertical());
    EXPECT_EQ(cards[3].caption, QStringLiteral("Beauty on"));
    EXPECT_TRUE(painterOf<velmarine::looks::BeautyPreviewPainter>(cards[3])->beautyOn());
    EXPECT_EQ(cards[4].caption, QStringLiteral("Amber podcast"));
    EXPECT_EQ(painterOf<velmarine::looks::BackgroundPreviewPainter>(cards[4])->mode(),
              VirtualBackgroundMode::photoAmberPodcast);

    model.stage().choosePanelCount(3);
    // One panel reads "person", while two and three read "people", so the caption needs both sides
    // of the singular checked.
    EXPECT_EQ(buildQuickCards(model, looks, {})[0].caption, QStringLiteral("3 people"));
}

TEST_F(QuickCardsTest, LowerThirdCardTakesTheDesignAndTheBrandColour)
{
    looks.selectLowerThirdTemplate(
        velmarine::looks::lowerThirdTemplateFor(velmarine::looks::LowerThirdTemplateId::breakingNews));
    auto cards = buildQuickCards(model, looks, {});
    EXPECT_EQ(cards[2].caption, QStringLiteral("Breaking News"));
    EXPECT_EQ(cards[2].colors[1], QColor(0xFFDC2626));

    // A half-transparent brand colour: the gradient takes it opaque, the picture as it is.
    model.settings().setBrandColor(0x80336699);
    // The brand colour replaces the accent of the design but not the design itself: the caption
    // stays the same while the second colour changes.
    cards = buildQuickCards(model, looks, {});
    EXPECT_EQ(cards[2].caption, QStringLiteral("Breaking News"));
    // Of 0x80336699 the leading 80 is the alpha. The gradient keeps 336699 and sets the alpha to
    // FF.
    EXPECT_EQ(cards[2].colors[1], QColor(0xFF336699));
    // fromRgba is needed to keep the alpha of 80; the plain QColor constructor from a number
    // ignores it and would give an opaque colour to compare with.
    EXPECT_EQ(painterOf<velmarine::looks::LowerThirdsPreviewPainter>(cards[2])->accent(), QColor::fromRgba(0x80336699));
}

TEST_F(QuickCardsTest, EachCardOpensItsOwnSheet)
{
    QStringList opened;
    QuickSettingsActions actions;
    actions.onPeople = [&] { opened << QStringLiteral("people"); };
    actions.onShape = [&] { opened << QStringLiteral("shape"); };
    actions.openLook = [&](DesignTab tab) { opened << toString(tab); };
    // The cards are tapped in row order, so the position of an entry in the list tells which card
    // opened it.
    for (const auto &card : buildQuickCards(model, looks, actions))
        card.onTap();
    // The beauty card leads to the lighting tab, whose name differs from the card's title.
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("people"), QStringLiteral("shape"), QStringLiteral("DesignTab.lowerThirds"),
                           QStringLiteral("DesignTab.lighting"), QStringLiteral("DesignTab.backgrounds")}));
    // Without actions a card has nothing to open.
    for (const auto &card : buildQuickCards(model, looks, {}))
        EXPECT_FALSE(card.onTap) << card.title.toStdString();
}

class CarouselTest : public ::testing::Test
{
protected:
    // The actions are filled in before the row is built, because the constructor takes them. Their
    // lambdas look up the carousel when they run, so it may still be null at this point.
    void SetUp() override
    {
        actions.onPeople = [this] { opened << QStringLiteral("people"); };
        actions.onShape = [this] {
            opened << QStringLiteral("shape");
            // Noted inside the callback, because by the time the click returns it would no longer
            // show whether the slide had begun before the sheet was opened.
            slidingWhenOpened = carousel->isSliding();
        };
        actions.openLook = [this](DesignTab tab) { opened << toString(tab); };
        velmarine::start::applyStudioTheme(&root, model.settings().darkMode());
        // The root widget owns the row. It is declared after the model and the looks, so the row
        // is destroyed while both still exist.
        carousel = new QuickSettingsCarousel(model, &looks, actions, &root);
    }

    // The root has no layout, so the row is sized by hand along with it; the event pass then lets
    // the resize and show take effect before anything is measured.
    void show(int width = 600)
    {
        root.resize(width, 100);
        carousel->resize(width, 100);
        root.show();
        QCoreApplication::processEvents();
    }

    // Returns at once when nothing is sliding, and false if the row still moves after five
    // seconds. Assert on it, since the checks after it need a row at rest.
    bool settle()
    {
        return processEventsUntil([this] { return !carousel->isSliding(); }, 5s);
    }

    LookCard *card(int i) const { return carousel->cards()[i]; }
    // In the card's own coordinates, as the mouse helpers expect. The box changes with the card's
    // scale, so ask again after the row has moved.
    QPoint centreOf(int i) const { return card(i)->boxRect().center().toPoint(); }

    QTemporaryDir dir;
    velmarine::core::StudioModel model{dir.filePath(QStringLiteral("prefs.json"))};
    LooksModel looks;
    QuickSettingsActions actions;
    QStringList opened;
    // Stays empty until the shape action runs, so comparing it with true also fails when the
    // action was not called.
    std::optional<bool> slidingWhenOpened;
    QWidget root;
    QuickSettingsCarousel *carousel = nullptr;
};

TEST_F(CarouselTest, StartsWithLowerThirdsInTheMiddle)
{
    // Before the row has measured itself.
    EXPECT_EQ(carousel->page(), 2);
    const struct
    {
        double opacity, scale;
        bool selected;
    } expected[]{{0.52, 0.79, false}, {0.68, 0.86, false}, {1, 1, true}, {0.68, 0.86, false}, {0.52, 0.79, false}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(card(i)->opacity(), expected[i].opacity, 1e-9) << i;
        EXPECT_NEAR(card(i)->scale(), expected[i].scale, 1e-9) << i;
        EXPECT_EQ(card(i)->selected(), expected[i].selected) << i;
    }
    EXPECT_EQ(card(2)->info().title, QStringLiteral("Lower thirds"));

    // Measured at 600: pages of 141, the middle card centred and 100 high.
    show(600);
    EXPECT_EQ(carousel->height(), 100);
    // Boxes are compared in the row's coordinates, because each card's own rectangle says nothing
    // about where the card stands. Half of 600 is 300.
    EXPECT_NEAR(card(2)->mapTo(carousel, card(2)->boxRect().center()).x(), 300, 1);
    EXPECT_NEAR(card(2)->boxRect().height(), 100, 1);
    EXPECT_NEAR(card(3)->mapTo(carousel, card(3)->boxRect().center()).x() - 300, 141, 1);
    // One page from the middle the scale is 0.86, so a box of 100 becomes 86.
    EXPECT_NEAR(card(3)->boxRect().height(), 86, 1);
    // The glow takes the middle card's first colour at 42 % in the dark theme.
    ASSERT_TRUE(model.settings().darkMode());
    // rgb() reports full alpha whatever the colour holds, so this compares the hue alone and the
    // strength is checked on its own below.
    EXPECT_EQ(carousel->glowColor().rgb(), QColor(0x3B, 0x82, 0xF6).rgb());
    EXPECT_NEAR(carousel->glowColor().alphaF(), 0.42, 0.01);
}

TEST_F(CarouselTest, TapOpensTheSheetAtOnceAndSlidesTheCardToTheMiddle)
{
    show();
    // The click is delivered before the call returns, without running the event loop, so the sheet
    // must have been asked for already when the next line reads the list.
    QTest::mouseClick(card(1), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(opened, QStringList{QStringLiteral("shape")});
    EXPECT_EQ(slidingWhenOpened, true) << "the sheet opens while the row slides";
    ASSERT_TRUE(settle());
    EXPECT_DOUBLE_EQ(carousel->position(), 1.0);
    EXPECT_EQ(carousel->page(), 1);
    EXPECT_TRUE(card(1)->selected());
    EXPECT_FALSE(card(2)->selected());
    // The glow follows the new middle card within its 450 ms.
    ASSERT_TRUE(processEventsUntil([this] { return carousel->glowColor().rgb() == QColor(0xF59E0B).rgb(); }, 2s));

    // With card 1 in the middle at 300, card 4 is centred near 300 + 3 * 141 = 723, outside the
    // row's 600. The click goes straight to the widget, so the card need not be in view.
    QTest::mouseClick(card(4), Qt::LeftButton, {}, centreOf(4));
    ASSERT_TRUE(settle());
    EXPECT_EQ(carousel->page(), 4);
    QTest::mouseClick(card(0), Qt::LeftButton, {}, centreOf(0));
    // There is no wait after the tap on card 0, so this one lands on a row that is still sliding,
    // and it has to open its sheet all the same.
    QTest::mouseClick(card(3), Qt::LeftButton, {}, centreOf(3));
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("shape"), QStringLiteral("DesignTab.backgrounds"), QStringLiteral("people"),
                           QStringLiteral("DesignTab.lighting")}));
}

TEST_F(CarouselTest, DragMovesTheRowAndSettlesWithoutATap)
{
    show();
    // The same card gets every event of the drag, even after another has come to the middle, as a
    // widget keeps the mouse from press to release.
    QWidget *grabbed = card(2);
    const QPoint start = centreOf(2);
    // The card moves under the pointer: the drag goes by the screen position.
    const QPoint startOnScreen = grabbed->mapToGlobal(start);
    QTest::mousePress(grabbed, Qt::LeftButton, {}, start);
    // 1.2 pages to the left, in steps: the row follows the pointer.
    for (int step = 1; step <= 6; ++step) {
        const QPoint to = startOnScreen - QPoint(step * 28, 0);
        // The local position is worked out anew from the screen position, because the card has
        // shifted since the last step. The left button is given as held, not as newly pressed,
        // which is what makes the move a drag.
        QMouseEvent move(QEvent::MouseMove, grabbed->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grabbed, &move);
    }
    // Six steps of 28 make 168, and 168 / 141 is 1.19 pages, so the row stands at about 3.19. The
    // whole distance counts, with nothing taken off for the start of the drag.
    EXPECT_NEAR(carousel->position(), 2 + 6 * 28.0 / 141, 0.02);
    EXPECT_EQ(carousel->page(), 3);  // past the middle of the way: the next card is reported
    // Held still before letting go, the row settles on the nearest card.
    velmarine::testing::runEventLoopFor(250ms);
    // The pause has used up the speed of the drag, so 3.19 rounds to 3. Released right after the
    // moves, the row could be taken as flung and go on to 4.
    QTest::mouseRelease(grabbed, Qt::LeftButton, {}, grabbed->mapFromGlobal(startOnScreen - QPoint(168, 0)));
    EXPECT_TRUE(opened.isEmpty()) << "a drag is not a tap";
    ASSERT_TRUE(settle());
    EXPECT_DOUBLE_EQ(carousel->position(), 3.0);
    EXPECT_TRUE(card(3)->selected());

    // A quick flick of a third of a page back goes on to the card before.
    const QPoint from = card(3)->mapToGlobal(centreOf(3));
    QTest::mousePress(card(3), Qt::LeftButton, {}, centreOf(3));
    // Three steps of 16 make 48, about 0.34 of a page, which leaves the row near 2.66. Rounding
    // would return it to 3, so reaching 2 shows that the speed decided.
    for (int step = 1; step <= 3; ++step) {
        const QPoint to = from + QPoint(step * 16, 0);
        QMouseEvent move(QEvent::MouseMove, card(3)->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(card(3), &move);
    }
    // Let go without a pause, unlike the first drag, so that the speed of the moves still counts.
    QTest::mouseRelease(card(3), Qt::LeftButton, {}, card(3)->mapFromGlobal(from + QPoint(48, 0)));
    ASSERT_TRUE(settle());
    EXPECT_DOUBLE_EQ(carousel->position(), 2.0);
    EXPECT_TRUE(opened.isEmpty());

    // A short move is still a tap.
    QTest::mousePress(card(3), Qt::LeftButton, {}, centreOf(3));
    // The row rests on page 2 here, so this is also a tap on a card beside the middle one.
    QTest::mouseRelease(card(3), Qt::LeftButton, {}, centreOf(3) + QPoint(1, 0));
    EXPECT_EQ(opened, QStringList{QStringLiteral("DesignTab.lighting")});
}

TEST_F(CarouselTest, WheelStepsOneCardAndLeavesUprightScrollingToThePage)
{
    show();
    // Sends one wheel event to the row and tells whether the row took it. An event left unaccepted
    // is what Qt passes on to the parent widget. An angle of 120 is one notch of a usual wheel.
    const auto wheel = [this](QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(300, 50);
        QWheelEvent event(at, carousel->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(carousel, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel({0, -120})) << "an upright wheel scrolls the page around the row";
    EXPECT_EQ(carousel->position(), 2.0);

    EXPECT_TRUE(wheel({-120, 0}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(carousel->page(), 3);
    // Shift turns the upright wheel into a sideways one, and the positive angle goes back a card,
    // opposite to the -120 above.
    EXPECT_TRUE(wheel({0, 120}, Qt::ShiftModifier));
    ASSERT_TRUE(settle());
    EXPECT_EQ(carousel->page(), 2);
    // Two quick steps go two cards; the row stops at its ends.
    wheel({-120, 0});
    wheel({-120, 0});
    // Sent without waiting, the steps must add up from the page the row is heading for: 2 to 3,
    // then 4, and the third is held at 4. Counted from the page still on show, they could all aim
    // at 3.
    wheel({-120, 0});
    ASSERT_TRUE(settle());
    EXPECT_EQ(carousel->page(), 4);
    EXPECT_EQ(carousel->position(), 4.0);
}

TEST_F(CarouselTest, CardsFollowTheModelAtTheNextNotification)
{
    show();
    model.stage().choosePanelCount(1);
    // Read without running the event loop, so the card has to be updated within the model's own
    // notification, not at a later repaint.
    EXPECT_EQ(card(0)->info().caption, QStringLiteral("1 person"));
    model.settings().setBrandColor(0xFF10B981);
    EXPECT_EQ(card(2)->info().colors[1], QColor(0xFF10B981));
    looks.toggleBeauty();
    EXPECT_EQ(card(3)->info().caption, QStringLiteral("Beauty on"));

    // The light theme's glow is fainter.
    model.settings().toggleTheme();
    // The glow changes over time, so its alpha is awaited on the way from 0.42 to 0.30 instead of
    // being read at once.
    ASSERT_TRUE(processEventsUntil([this] { return std::abs(carousel->glowColor().alphaF() - 0.30) < 0.01; }, 2s));
}

class CarouselPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velmarine::start::applyStudioTheme(&root, model.settings().darkMode());
        // The root owns the page, and the model, session and looks are declared before the root so
        // that they outlast it.
        page = new StudioPage(model, &session, looks, looks, &root);
        root.show();
    }

    // Crossing the width limit creates or removes the row, so a carousel pointer fetched earlier
    // must be fetched again after a call that crosses it.
    void resize(int width)
    {
        root.resize(width, 900);
        page->resize(width, 900);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    velmarine::core::StudioModel model{dir.filePath(QStringLiteral("prefs.json"))};
    FakeStudioSession session;
    std::shared_ptr<velmarine::looks::StudioLooks> looks = std::make_shared<velmarine::looks::StudioLooks>();
    QWidget root;
    StudioPage *page = nullptr;
};

TEST_F(CarouselPageTest, NarrowPageShowsTheRowAboveTheStageAndMakesItAnewEachTime)
{
    // The widest page that still has the row; at 980, one pixel more, it is gone.
    resize(979);
    QuickSettingsCarousel *first = page->body()->carousel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The bottom edge of the row is compared with the top edge of the stage, both in page
    // coordinates.
    EXPECT_LT(first->mapTo(page, QPoint(0, first->height())).y(), page->body()->stage()->mapTo(page, QPoint()).y());
    // It shows the studio's own look.
    looks->model().selectBackground(VirtualBackgroundMode::blurSoft);
    EXPECT_EQ(first->cards()[4]->info().caption, QStringLiteral("Soft blur"));

    // Moved away from the starting page first, so that a remade row can be told from one that kept
    // its place.
    first->slideToPage(0);
    ASSERT_TRUE(processEventsUntil([first] { return !first->isSliding(); }, 5s));
    EXPECT_EQ(first->page(), 0);

    // From here the first row must not be touched, as the page has dropped it.
    resize(980);
    EXPECT_EQ(page->body()->carousel(), nullptr);
    resize(600);
    QuickSettingsCarousel *again = page->body()->carousel();
    ASSERT_NE(again, nullptr);
    // The new row starts on the lower thirds again, not on page 0 where the earlier one was left.
    EXPECT_EQ(again->page(), 2);
    EXPECT_EQ(again->position(), 2.0);
}

TEST_F(CarouselPageTest, LookCardsOpenTheLookSheetOnTheirTab)
{
    // Done before the page is narrowed, so the panel is in place by the time a card asks for its
    // tab.
    page->placeDesignPanel(looks);
    resize(600);
    QuickSettingsCarousel *carousel = page->body()->carousel();
    ASSERT_NE(carousel, nullptr);
    auto *overlays = velmarine::ui::OverlayHost::of(page);
    ASSERT_NE(overlays, nullptr);

    LookCard *background = carousel->cards()[4];
    QTest::mouseClick(background, Qt::LeftButton, {}, background->boxRect().center().toPoint());
    // The cast gives null both when nothing is open and when the top route is something other than
    // a bottom sheet, so one check covers the two cases.
    auto *sheet = qobject_cast<velmarine::ui::BottomSheet *>(overlays->topRoute());
    ASSERT_NE(sheet, nullptr) << "the sheet opens at once, while the row slides";
    EXPECT_TRUE(carousel->isSliding());
    auto *body = qobject_cast<velmarine::looks::LookSheetBody *>(sheet->body());
    ASSERT_NE(body, nullptr);
    // Checks the whole way from the tap through the page's action to the panel inside the sheet,
    // which must open on the card's own tab.
    EXPECT_EQ(body->designPanel()->currentTab(), DesignTab::backgrounds);
}

TEST_F(CarouselPageTest, AspectCardOpensTheVideoShapeSheet)
{
    // No design panel is placed in this test, because the shape sheet does not need one.
    resize(600);
    QuickSettingsCarousel *carousel = page->body()->carousel();
    ASSERT_NE(carousel, nullptr);
    LookCard *aspect = carousel->cards()[1];
    QTest::mouseClick(aspect, Qt::LeftButton, {}, aspect->boxRect().center().toPoint());
    auto *sheet = qobject_cast<velmarine::ui::BottomSheet *>(velmarine::ui::OverlayHost::of(page)->topRoute());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(carousel->isSliding());
    auto *body = qobject_cast<velmarine::ui::SheetBody *>(sheet->body());
    ASSERT_NE(body, nullptr);
    // The body is a general sheet body, so its title is what identifies the sheet.
    EXPECT_EQ(body->title(), QStringLiteral("Video shape"));
}

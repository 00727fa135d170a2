/*
 * Drives sheets, dialogs, menus, snack bars and tooltips with simulated mouse and key events, and
 * checks what stays open, where it lies and which value it returns. Each test builds its own
 * fixture, an 800 by 600 window with an overlay host, so no state passes between tests and
 * positions can be checked as exact numbers. Results come as futures, taken while the overlay is
 * open and awaited through a small coroutine after it closes. Snack bar time moves when a test
 * advances the fixture's fake clock, not with real time.
 */
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/popup_menu.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "app/ui/overlay/snack_bar_view.h"
#include "app/ui/overlay/tool_tip_view.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"

using namespace std::chrono_literals;
using velmarine::studio::testing::OverlayFixture;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

namespace {

// A sheet body: a column of push buttons with the given labels, at a fixed height.
QWidget *buttonsBody(const QStringList &labels, int height = 200)
{
    auto *body = new QWidget;
    // The fixed height makes the sheet's expected height a known number in the tests.
    body->setFixedHeight(height);
    auto *layout = new QVBoxLayout(body);
    for (const QString &label : labels) {
        auto *button = new QPushButton(label, body);
        // The label doubles as object name, so a test can find a button in the sheet with
        // findChild.
        button->setObjectName(label);
        layout->addWidget(button);
    }
    return body;
}

// The script editor's "Save this script" flow: the row closes its sheet first,
// then asks for a name from the sheet's own context.
QCoro::Task<QVariant> closeSheetThenAskForName(QPointer<QWidget> row)
{
    // The sheet object outlives its closing until deferred deletions run, so the row can still
    // serve as the context for the dialog on the next line.
    velmarine::ui::closeCurrentRoute(row);
    velmarine::ui::AppDialog *dialog = velmarine::ui::AppDialog::create(row);
    dialog->setTitle(QStringLiteral("Name this script"));
    auto *field = new QLineEdit(QStringLiteral("Script "));
    field->setObjectName(QStringLiteral("nameField"));
    dialog->setContent(field);
    dialog->addCloseAction(QStringLiteral("Cancel"));
    // The action's callback may outlive the dialog. The QPointer turns null when the dialog is
    // deleted, and the field is touched just after that check.
    QPointer<velmarine::ui::AppDialog> guard(dialog);
    dialog->addAction(QStringLiteral("Save"), [guard, field] {
        if (guard)
            guard->close(field->text());
    });
    // The task's result is whatever the dialog was closed with: the field's text for Save, or no
    // text for Cancel.
    co_return co_await dialog->open();
}

TEST(OverlayTest, DialogOpenedAfterItsSheetClosedStillReturnsItsValue)
{
    OverlayFixture f;
    auto *sheet = velmarine::ui::BottomSheet::open(f.content, buttonsBody({QStringLiteral("Save this script")}));
    QPointer<velmarine::ui::BottomSheet> sheetGuard(sheet);
    auto *row = sheet->findChild<QPushButton *>(QStringLiteral("Save this script"));
    ASSERT_TRUE(row);

    // A QCoro task starts at once and runs to its first suspension, so on return the sheet is
    // already closed and the dialog open, with the task waiting for the answer.
    auto answer = closeSheetThenAskForName(row);
    EXPECT_FALSE(sheet->isOpen());
    // The sheet has left the list of routes although its object still exists; the one route is the
    // dialog.
    ASSERT_EQ(f.host->routes().size(), 1);
    auto *dialog = qobject_cast<velmarine::ui::AppDialog *>(f.host->topRoute());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), f.host) << "a dialog belongs to the window's host, not to the sheet";

    // The sheet is deleted; the dialog stays up and keeps working.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A null guard shows that the sheet object is really gone, not merely closed, so the checks
    // below prove that the dialog does not depend on it.
    ASSERT_TRUE(sheetGuard.isNull());
    ASSERT_TRUE(dialog->isVisible());
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("nameField"));
    ASSERT_TRUE(field);
    // The field starts with "Script ", so the typed 7 makes the expected "Script 7".
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::mouseClick(dialog->action(QStringLiteral("Save")), Qt::LeftButton);
    EXPECT_EQ(blockingWait(std::move(answer)).toString(), QStringLiteral("Script 7"));
    EXPECT_TRUE(f.host->routes().isEmpty());
    EXPECT_TRUE(f.host->isHidden()) << "with nothing open the page below gets the input again";
}

TEST(OverlayTest, DoubleCloseLeavesTheSheetBeneathOpen)
{
    OverlayFixture f;
    auto *settings = velmarine::ui::BottomSheet::open(f.content, buttonsBody({QStringLiteral("Report a bug")}));
    // Opened from within the first sheet, yet both become routes of the same host, this one on
    // top.
    auto *over = velmarine::ui::BottomSheet::open(settings, buttonsBody({QStringLiteral("Sign out")}));
    auto *signOut = over->findChild<QPushButton *>(QStringLiteral("Sign out"));
    // The first call closes the upper sheet. The second starts from the same button, whose sheet
    // is already closed, and must not fall through to the sheet beneath.
    QObject::connect(signOut, &QPushButton::clicked, signOut, [signOut] {
        velmarine::ui::closeCurrentRoute(signOut);  // the row
        velmarine::ui::closeCurrentRoute(signOut);  // and the action it runs
    });
    // Taken before the click; the future can still be awaited once the sheet has closed.
    auto closedOver = over->result();
    QTest::mouseClick(signOut, Qt::LeftButton);

    EXPECT_FALSE(over->isOpen());
    EXPECT_TRUE(settings->isOpen());
    EXPECT_EQ(f.host->routes(), QList<velmarine::ui::OverlayRoute *>{settings});
    // The lambda takes the future as a parameter because parameters are copied into the coroutine,
    // while captures would vanish with the temporary lambda as soon as the coroutine suspends. An
    // invalid QVariant means that the sheet closed without a value.
    EXPECT_FALSE(
        blockingWait([](velmarine::ui::RouteFuture r) -> QCoro::Task<QVariant> { co_return co_await r; }(closedOver))
            .isValid());

    // A widget outside any overlay closes nothing.
    velmarine::ui::closeCurrentRoute(f.content);
    EXPECT_TRUE(settings->isOpen());
}

TEST(OverlayTest, TapOutsideClosesOnlyWhatMayBeDismissed)
{
    OverlayFixture f;
    auto *sheet = velmarine::ui::BottomSheet::open(f.content, buttonsBody({QStringLiteral("Row")}, 120));
    auto *dialog = velmarine::ui::AppDialog::create(f.content);
    dialog->setTitle(QStringLiteral("Report a bug"));
    dialog->setMessage(QStringLiteral("What happened?"));
    dialog->addCloseAction(QStringLiteral("Cancel"), false);
    // Affects taps on the barrier and Escape, as checked below; the dialog's own Cancel action
    // still closes it.
    dialog->setBarrierDismissible(false);
    auto dialogResult = dialog->open();

    // The bug report ignores taps outside it and Escape.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_TRUE(sheet->isOpen()) << "a tap on the dialog's barrier never reaches the sheet";
    QTest::mouseClick(dialog->action(QStringLiteral("Cancel")), Qt::LeftButton);
    // Cancel was given the value false, which is a valid QVariant and so differs from the invalid
    // one that a dismissal returns.
    EXPECT_EQ(
        blockingWait([](velmarine::ui::RouteFuture r) -> QCoro::Task<QVariant> { co_return co_await r; }(dialogResult)),
        QVariant(false));

    // A press inside the sheet keeps it; one above it dismisses it with no result.
    auto sheetResult = sheet->result();
    // These coordinates are relative to the panel, those of the next click to the whole sheet. The
    // body is 120 high in a 600 high window, so the panel starts at y = 480 and the point (400,
    // 20) lies on the barrier.
    QTest::mouseClick(sheet->panel(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(sheet->isOpen());
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(400, 20));
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_FALSE(
        blockingWait([](velmarine::ui::RouteFuture r) -> QCoro::Task<QVariant> { co_return co_await r; }(sheetResult))
            .isValid());
}

TEST(OverlayTest, SheetHeightFollowsItsBodyWithinItsLimit)
{
    OverlayFixture f;
    struct Case
    {
        const char *name;
        int bodyHeight;
        bool scrollControlled;
        int expected;
    };
    // The window is 600 high, so a plain sheet may take 600 * 9 / 16 = 337.5, cut to 337. The full
    // 600 is open to a scroll-controlled one, and 150 fits under either limit.
    const Case cases[] = {
        {"short body", 150, true, 150},
        {"tall scroll-controlled body takes the full height", 2000, true, 600},
        {"tall plain body stops at 9/16", 2000, false, 337},
    };
    for (const auto &c : cases) {
        velmarine::ui::SheetOptions options;
        options.scrollControlled = c.scrollControlled;
        auto *sheet = velmarine::ui::BottomSheet::open(f.content, buttonsBody({QStringLiteral("x")}, c.bodyHeight),
                                                       options);
        // Read straight after opening, with no events processed in between, so the panel must
        // already have its final geometry.
        const QRect panel = sheet->panel()->geometry();
        EXPECT_EQ(panel.height(), c.expected) << c.name;
        // QRect's bottom() is the last row inside, so 599 means flush with the window's lower
        // edge. Likewise 640 of 800 pixels leave 160, or 80 on each side.
        EXPECT_EQ(panel.bottom(), 599) << c.name;
        EXPECT_EQ(panel.width(), 640) << c.name << ": sheets are at most 640 wide";
        EXPECT_EQ(panel.left(), 80) << c.name;
        sheet->close();
    }
}

TEST(OverlayTest, DraggingASheetDownClosesItAndAShortDragSnapsBack)
{
    OverlayFixture f;
    auto *sheet = velmarine::ui::BottomSheet::open(f.content, buttonsBody({QStringLiteral("x")}, 300));
    QWidget *panel = sheet->panel();
    const QPoint start(300, 10);  // the panel, not a button
    QTest::mousePress(panel, Qt::LeftButton, {}, start);
    // The pauses spread this short drag over real time, in contrast to the quick, long drag below.
    QTest::qWait(20);
    QTest::mouseMove(panel, start + QPoint(0, 40));
    QTest::qWait(100);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, start + QPoint(0, 40));
    EXPECT_TRUE(sheet->isOpen());
    // A 300 high panel at the bottom of a 600 high window has its top at 300, where it was before
    // the drag.
    EXPECT_EQ(panel->geometry().top(), 300) << "snapped back";

    QTest::mousePress(panel, Qt::LeftButton, {}, start);
    // 200 pixels are two thirds of the panel's height, enough to close it.
    QTest::mouseMove(panel, start + QPoint(0, 200));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, start + QPoint(0, 200));
    EXPECT_FALSE(sheet->isOpen());
}

TEST(OverlayTest, DraggableSheetOpensAt70PercentAndClosesAtItsMinimum)
{
    OverlayFixture f;
    velmarine::ui::SheetOptions options;
    // A default Extent turns the sheet into a draggable one with its own fractions. The 100 pixel
    // body then no longer decides the height: 0.7 of 600 is 420.
    options.extent = velmarine::ui::SheetOptions::Extent{};
    auto *sheet = velmarine::ui::BottomSheet::open(f.content, buttonsBody({QStringLiteral("x")}, 100), options);
    EXPECT_NEAR(sheet->heightFraction(), 0.7, 0.01);
    QWidget *panel = sheet->panel();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(300, 150));
    QTest::mouseMove(panel, QPoint(300, 50));  // up, capped at 92 %
    QTest::qWait(100);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_NEAR(sheet->heightFraction(), 0.92, 0.01);
    EXPECT_TRUE(sheet->isOpen());

    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(300, 20));
    // Pulls down by 500 pixels from a height of about 552, past the smallest size the sheet may
    // have.
    QTest::mouseMove(panel, QPoint(300, 520));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(300, 520));
    EXPECT_FALSE(sheet->isOpen());
}

TEST(OverlayTest, SnackBarsShowOneAtATimeForTheirDurations)
{
    OverlayFixture f;
    // The host has one view and reuses it for each message, so this reference stays good for the
    // whole test.
    velmarine::ui::SnackBarView &view = f.host->snackBarView();
    int undone = 0;
    f.host->showSnackBar({QStringLiteral("Link copied")});
    f.host->showSnackBar(
        {QStringLiteral("Saved to Videos/Velmarine"), velmarine::ui::SnackBar::kRecordingResultDuration});
    f.host->showSnackBar(
        velmarine::ui::SnackBar(QStringLiteral("Script deleted")).withAction(QStringLiteral("Undo"), [&] {
            ++undone;
        }));

    // Advances the fake clock, then lets events run until the view shows the expected text or two
    // seconds of real time pass. Returns whether the text appeared.
    const auto advanceTo = [&](std::chrono::milliseconds by, const QString &expected) {
        f.clock->advance(by);
        return processEventsUntil([&] { return view.text() == expected; }, 2s);
    };
    EXPECT_EQ(view.text(), QStringLiteral("Link copied"));
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.actionButton()->isHidden());
    // Without an action the one line still gets a full bar, its text in the middle.
    EXPECT_GE(view.height(), 48);
    const QRect line = view.findChild<QLabel *>(QStringLiteral("snackBarText"))->geometry();
    EXPECT_LE(std::abs(line.center().y() - view.rect().center().y()), 1);
    // Three messages were queued and the first was shown at once, so two are waiting.
    EXPECT_EQ(f.host->snackBars().pendingCount(), 2u);
    // The default duration is 4000 ms: at 3999 the first message is still there, and 1 ms later
    // the second replaces it.
    EXPECT_TRUE(advanceTo(3999ms, QStringLiteral("Link copied")));
    EXPECT_TRUE(advanceTo(1ms, QStringLiteral("Saved to Videos/Velmarine")));
    // This message was given its own duration of 8000 ms, counted from when it appeared and not
    // from when it was queued.
    EXPECT_TRUE(advanceTo(7999ms, QStringLiteral("Saved to Videos/Velmarine")));
    EXPECT_TRUE(advanceTo(1ms, QStringLiteral("Script deleted")));

    ASSERT_TRUE(view.actionButton()->isVisible());
    EXPECT_EQ(view.actionButton()->text(), QStringLiteral("Undo"));
    // The action runs its callback once and ends the message early, without the clock moving.
    QTest::mouseClick(view.actionButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(f.host->snackBars().current().has_value());

    // Snack bars do not block the page: the host stays hidden without overlays.
    EXPECT_TRUE(f.host->isHidden());
    // The bar keeps 16 pixels below it; 1 more is taken off because bottom() is the last row
    // inside, which gives 583.
    EXPECT_EQ(view.geometry().bottom(), 600 - 16 - 1);
}

TEST(OverlayTest, PopupMenuOpensByItsAnchorAndReturnsTheChosenValue)
{
    OverlayFixture f;
    auto *top = new QPushButton(QStringLiteral("Top"), f.content);
    top->setGeometry(100, 50, 80, 30);
    auto *bottom = new QPushButton(QStringLiteral("Bottom"), f.content);
    bottom->setGeometry(700, 560, 80, 30);
    // The window is already visible, so children added now stay hidden until they are shown.
    top->show();
    bottom->show();
    // Each item has a label, the value it returns and an icon name; the last one also sets the
    // enabled flag to false.
    const QList<velmarine::ui::MenuItem> items{{QStringLiteral("Rename"), 1, QStringLiteral("edit")},
                                               {QStringLiteral("Delete"), 2, QStringLiteral("delete")},
                                               {QStringLiteral("Disabled"), 3, {}, false}};

    auto *below = velmarine::ui::PopupMenu::open(top, items);
    // The panel is reached as the parent of the item buttons. The anchor covers y from 50 to 79,
    // so a top above 80 means below it.
    const QRect panel = below->itemButtons().front()->parentWidget()->geometry();
    EXPECT_EQ(panel.left(), 100);
    EXPECT_GT(panel.top(), 80) << "below its anchor";
    auto chosen = below->result();
    QTest::mouseClick(below->itemButtons()[2], Qt::LeftButton);
    EXPECT_TRUE(below->isOpen()) << "a disabled item does nothing";
    // The second item returns its own value 2, not its index 1.
    QTest::mouseClick(below->itemButtons()[1], Qt::LeftButton);
    EXPECT_EQ(blockingWait([](velmarine::ui::RouteFuture r) -> QCoro::Task<QVariant> { co_return co_await r; }(chosen)),
              QVariant(2));

    // This anchor ends at y = 590 and leaves 10 pixels below it, too few for three items, so the
    // menu has to open upwards.
    auto *above = velmarine::ui::PopupMenu::open(bottom, items);
    const QRect upper = above->itemButtons().front()->parentWidget()->geometry();
    EXPECT_LT(upper.bottom(), 560) << "no room below: above its anchor";
    EXPECT_LE(upper.right(), 800 - 8) << "kept inside the window";
    auto dismissed = above->result();
    // A point outside the panel dismisses the menu, which gives an invalid QVariant instead of an
    // item's value.
    QTest::mouseClick(above, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(
        blockingWait([](velmarine::ui::RouteFuture r) -> QCoro::Task<QVariant> { co_return co_await r; }(dismissed))
            .isValid());
}

TEST(OverlayTest, AwaitingResumesWithNoValueWhenTheHostGoesAway)
{
    // On the heap, so that the test can destroy window and host while a task still waits for the
    // dialog.
    auto f = std::make_unique<OverlayFixture>();
    auto *dialog = velmarine::ui::AppDialog::create(f->content);
    dialog->setMessage(QStringLiteral("Still there?"));
    // The coroutine starts at once and is already suspended on the dialog's future when the
    // fixture goes away.
    auto pending = [](velmarine::ui::RouteFuture r) -> QCoro::Task<QVariant> { co_return co_await r; }(dialog->open());
    f.reset();
    // The future has to finish when its host is destroyed; otherwise whoever awaits it would never
    // resume.
    EXPECT_FALSE(blockingWait(std::move(pending)).isValid());
}

}  // namespace

namespace {

TEST(OverlayTest, AnOpenOverlayKeepsTheKeyboardFromThePageBelow)
{
    OverlayFixture f;
    auto *pageField = new QLineEdit(f.content);
    pageField->setGeometry(10, 10, 200, 30);
    pageField->show();
    pageField->setFocus();
    // Focus depends on the window becoming active, which may take some events. Unless the field
    // really has the focus first, the checks below would prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return pageField->hasFocus(); }));

    auto *dialog = velmarine::ui::AppDialog::create(f.content);
    auto *field = new QLineEdit;
    field->setFixedWidth(420);
    dialog->setContent(field);
    dialog->addCloseAction(QStringLiteral("Done"));
    dialog->open();
    EXPECT_GE(dialog->findChild<QWidget *>(QStringLiteral("dialogPanel"))->width(), 420 + 48) << "the content's width";
    field->setFocus();
    // Four steps are more than the field and the one action put into the dialog, so the focus has
    // to go round inside it instead of leaving for the page.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(pageField->hasFocus()) << "Tab " << i;
    }
    // Typed into whatever holds the focus now; the page's field must stay empty wherever that is.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_TRUE(pageField->text().isEmpty());

    // The focus is checked right after closing, with no events processed, so it must be given back
    // within this call.
    dialog->close();
    EXPECT_TRUE(pageField->hasFocus()) << "focus returns where it was";
}

}  // namespace

namespace {

// Sends the hover that asks a widget for its tooltip.
void hover(QWidget *widget)
{
    // The event is built by hand, so the test need not wait for the real hover delay. It is
    // delivered before sendEvent returns, and Qt offers a tooltip event that a widget does not
    // accept to its parent, which the button without a tooltip relies on.
    const QPoint at = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// Tooltips of the content show in the overlay layer: under their control, or
// above it at the bottom edge, gone on a press; a widget without one leaves
// the question to its parent.
TEST(OverlayTest, TooltipsShowInTheOverlayLayerByTheirControl)
{
    OverlayFixture f;
    auto *top = new QPushButton(QStringLiteral("Top"), f.content);
    top->setGeometry(20, 20, 100, 30);
    top->setToolTip(QStringLiteral("Saves the take"));
    auto *bottom = new QPushButton(QStringLiteral("Bottom"), f.content);
    // In a 600 high window the button covers y from 560 to 589, which leaves too little room for a
    // tip below it.
    bottom->setGeometry(20, f.content->height() - 40, 100, 30);
    bottom->setToolTip(QStringLiteral("Ends the call"));
    // A child of the first button, so it becomes visible along with it and needs no show() of its
    // own.
    auto *plain = new QPushButton(QStringLiteral("Plain"), top);
    plain->setGeometry(0, 0, 10, 10);
    for (QWidget *w : {static_cast<QWidget *>(top), static_cast<QWidget *>(bottom)})
        w->show();
    velmarine::ui::ToolTipView &tip = f.host->toolTipView();

    hover(top);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), QStringLiteral("Saves the take"));
    EXPECT_GT(tip.y(), top->geometry().bottom());
    // The press alone hides the tip; the release just completes the click.
    QTest::mousePress(top, Qt::LeftButton);
    EXPECT_FALSE(tip.isVisible());
    QTest::mouseRelease(top, Qt::LeftButton);

    hover(bottom);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_LT(tip.geometry().bottom(), bottom->y()) << "no room below: above it";
    EXPECT_TRUE(f.content->rect().contains(tip.geometry()));

    // No tooltip of its own: its parent's shows.
    hover(plain);
    EXPECT_EQ(tip.text(), QStringLiteral("Saves the take"));
    // The tip belongs to the widget that supplied the text, not to the one that was hovered.
    EXPECT_EQ(tip.control(), top);
    // The deletion takes the small child button with it. The tip has to hide on its own, as its
    // control no longer exists.
    delete top;
    EXPECT_FALSE(tip.isVisible());
}

}  // namespace

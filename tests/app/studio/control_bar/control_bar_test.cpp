// The control bar and its More sheet: what they show for the model and the
// session, the end-call question, the hint after a camera toggle, the rows of
// the sheet, and how a recording's stop is shown.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTimer>

#include <memory>

#include "app/core/studio_model.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/control_bar/control_bar_rules.h"
#include "app/studio/control_bar/more_sheet.h"
#include "app/studio/control_bar/record_button.h"
#include "app/studio/studio_page.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/controls/circle_action_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/sheet_list_row.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::studio;
using namespace std::chrono_literals;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

namespace {

// A call whose camera toggle takes a moment, like the real one, and changes
// what it shows only when it ends; it can look around when a camera is chosen.
class TogglingCall : public FakeCallActions
{
public:
    // Counts the press at once, then suspends for 5 ms. The order at the end matters: afterToggle
    // changes the shown values, changed() announces them, and toggleDone comes last, so a test
    // that sees toggleDone knows the signal has already gone out.
    QCoro::Task<> toggleCamera() override
    {
        ++cameraToggles;
        // A local of a coroutine lives in its frame, so the timer survives the suspension below.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(5ms);
        co_await timer;
        // Most tests leave the hook unset, and calling an empty std::function throws.
        if (afterToggle)
            afterToggle();
        emit changed();
        toggleDone = true;
    }

    // Not a coroutine itself: it has no co_await or co_return, so beforeChoose runs during the
    // call, before the base class records the device id. Made a coroutine, its timing would depend
    // on how the task is started.
    QCoro::Task<> chooseCamera(QString deviceId) override
    {
        if (beforeChoose)
            beforeChoose();
        return FakeCallActions::chooseCamera(std::move(deviceId));
    }

    std::function<void()> afterToggle;
    // Nothing here sets it back to false. A test that toggles more than once must reset it before
    // each press, or its wait ends at once.
    bool toggleDone = false;
    std::function<void()> beforeChoose;
};

// A real page and model over a fake session, in a shown window. Tests change the fake's plain
// fields, announce that with sessionChanged(), and look at the bar or at the host's top route. The
// page keeps working on the model and the session, so both must outlive it; the member order below
// sees to that.
class ControlBarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The preferences file lies in this test's own temporary directory, so no test starts from
        // settings that another one stored.
        model = std::make_unique<velmarine::core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        velmarine::start::applyStudioTheme(&root, model->settings().darkMode());
        host = velmarine::ui::OverlayHost::of(&root);
        // The root is the parent and deletes the page, unless a test deletes it earlier.
        page = new StudioPage(*model, &session, &root);
        root.resize(1100, 800);
        // No layout is set on the root here, so the page gets the window's size by hand.
        page->resize(1100, 800);
        // isVisible() is true only when the ancestors are shown too. In a hidden window a check
        // that some button is not visible would pass for the wrong reason.
        root.show();
        QCoreApplication::processEvents();
        bar = page->controlBar();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use bar
        // without checking it.
        ASSERT_NE(bar, nullptr);
    }

    // The fake's fields announce nothing when they are set. Call this after changing them, or the
    // page has no cause to read them again.
    void sessionChanged()
    {
        emit session.call.changed();
        QCoreApplication::processEvents();
    }

    // One round of events can queue further work, such as closing one route and then opening
    // another, so a single round could stop halfway. This waits for queued work only; what depends
    // on a timer needs processEventsUntil().
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Null both when no route is open and when the top one is of another kind, since qobject_cast
    // passes null through.
    velmarine::ui::AppDialog *openDialog() const { return qobject_cast<velmarine::ui::AppDialog *>(host->topRoute()); }
    // The route on the host is the general bottom sheet; the More sheet is its body, hence two
    // casts.
    MoreSheet *openSheet() const
    {
        auto *sheet = qobject_cast<velmarine::ui::BottomSheet *>(host->topRoute());
        return sheet ? qobject_cast<MoreSheet *>(sheet->body()) : nullptr;
    }

    // Declared first and so destroyed last: the directory is removed only after the model that
    // uses a file in it is gone.
    QTemporaryDir dir;
    std::unique_ptr<velmarine::core::StudioModel> model;
    FakeSessionWith<TogglingCall> session;
    // Declared after the model and the session, so it is destroyed before them and takes the page
    // along while both still exist.
    QWidget root;
    // The three pointers below own nothing. After a test deletes the page, page and bar dangle and
    // must not be used again.
    velmarine::ui::OverlayHost *host = nullptr;
    StudioPage *page = nullptr;
    ControlBar *bar = nullptr;
};

TEST_F(ControlBarFixture, TilesFollowTheModelAndTheSession)
{
    EXPECT_TRUE(bar->recordButton()->isEnabled()) << "the record button is always enabled";
    EXPECT_FALSE(bar->recordButton()->isRecording());
    EXPECT_FALSE(bar->endCallButton()->isEnabled()) << "no call yet";
    EXPECT_FALSE(bar->nextSpeakerButton()->isVisible()) << "the teleprompter is hidden";
    EXPECT_EQ(bar->cameraTile()->label(), QStringLiteral("Start Camera"));
    EXPECT_FALSE(bar->cameraTile()->isSelected());
    EXPECT_TRUE(bar->cameraTile()->isStacked());
    EXPECT_EQ(bar->micTile()->label(), QStringLiteral("Mic: ON"));
    EXPECT_TRUE(bar->micTile()->isSelected());
    EXPECT_EQ(bar->moreTile()->label(), QStringLiteral("More"));
    EXPECT_FALSE(bar->moreTile()->isSelected());
    EXPECT_FALSE(bar->moreTile()->isStacked());
    EXPECT_EQ(bar->cameraTile()->width(), bar->micTile()->width()) << "the two toggles share the width";

    // No events are processed between this call and the checks, so the tile has to follow the
    // model directly, not through a queued update.
    model->setCameraOn(true);
    EXPECT_EQ(bar->cameraTile()->label(), QStringLiteral("Camera ON"));
    EXPECT_TRUE(bar->cameraTile()->isSelected());

    bar->micTile()->click();
    EXPECT_FALSE(model->micOn()) << "the mic tile toggles the model's microphone";
    EXPECT_EQ(bar->micTile()->label(), QStringLiteral("Mic: OFF"));
    EXPECT_FALSE(bar->micTile()->isSelected());
    bar->micTile()->click();
    EXPECT_EQ(bar->micTile()->label(), QStringLiteral("Mic: ON"));

    // The end-call button follows the session's call.
    session.call.call = true;
    // Unlike the model, the fake session needs its signal before the button can follow.
    sessionChanged();
    EXPECT_TRUE(bar->endCallButton()->isEnabled());
    session.call.call = false;
    sessionChanged();
    EXPECT_FALSE(bar->endCallButton()->isEnabled());
}

TEST_F(ControlBarFixture, RecordButtonRecordsTheStageFromThePage)
{
    bar->recordButton()->click();
    // Polled, because the request may reach the session only after click() has returned.
    ASSERT_TRUE(processEventsUntil([&] { return session.recording.toggles == 1; }));
    // Compares addresses: the recorder must have been handed this page's own frame source.
    EXPECT_EQ(session.recording.frames.data(), page->stageFrames());
}

// How a stop ended, as the user sees it over the bar: a saved recording offers
// Share for 8 s; anything else opens the problem dialog with copyable details.
TEST_F(ControlBarFixture, RecordingOutcomesAsTheUserSeesThem)
{
    // The test emits the signal itself, as the fake never records. The first value says whether a
    // file was saved and thereby picks the snack bar or the dialog; the text is shown unchanged in
    // both.
    emit session.recording.stopped({true, QStringLiteral("Saved 4s recording to /v/velmarine_1.mp4")});
    settle();
    const auto &shown = host->snackBars().current();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->text, QStringLiteral("Saved 4s recording to /v/velmarine_1.mp4"));
    EXPECT_EQ(shown->actionLabel, QStringLiteral("Share"));
    EXPECT_EQ(shown->duration, 8000ms);
    // Stands in for pressing Share.
    host->snackBars().triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return session.recording.shares == 1; }));
    host->snackBars().clear();

    emit session.recording.stopped({false, QStringLiteral("Nothing was recorded.")});
    settle();
    velmarine::ui::AppDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Recording problem"));
    auto *message = qobject_cast<QLabel *>(dialog->content());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Nothing was recorded."));
    // The flags are a bit set, so this asks for mouse selection without ruling out other ways to
    // interact.
    EXPECT_TRUE(message->textInteractionFlags() & Qt::TextSelectableByMouse);
    ASSERT_EQ(dialog->actions().size(), 1);
    dialog->action(QStringLiteral("OK"))->click();
    settle();
    EXPECT_EQ(host->topRoute(), nullptr);

    // Without the page nobody shows anything.
    delete page;
    // The session outlives the page here. The signal must find no listener that still points at
    // the deleted page or opens a route on the host.
    emit session.recording.stopped({false, QStringLiteral("Nothing was recorded.")});
    settle();
    EXPECT_EQ(host->topRoute(), nullptr);
}

TEST_F(ControlBarFixture, EndCallOutsideACallShowsNothing)
{
    // The button is disabled outside a call, and Qt gives a disabled widget no click.
    QTest::mouseClick(bar->endCallButton(), Qt::LeftButton);
    // The direct call goes round the disabled button, so the method has to check for a call
    // itself. Were it to ask anyway, the wait would hang on an answer nobody gives.
    blockingWait(bar->confirmEndCall());
    settle();
    EXPECT_EQ(host->topRoute(), nullptr);
    EXPECT_EQ(session.call.endCalls, 0);
}

TEST_F(ControlBarFixture, EndCallAsksAndOnlyYesEndsTheCall)
{
    // Needed first, as the end-call button is disabled without a call. The fake's endCall() only
    // counts and leaves this true, so the button stays enabled through the loop.
    session.call.call = true;
    sessionChanged();

    enum class Answer { cancel, dismiss, escape, endCall };
    // The answer that ends the call comes last: the counter is never reset, so it must read 0
    // after each of the first three and 1 after the fourth.
    for (const Answer answer : {Answer::cancel, Answer::dismiss, Answer::escape, Answer::endCall}) {
        SCOPED_TRACE(int(answer));
        bar->endCallButton()->click();
        settle();
        velmarine::ui::AppDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("End the call?"));
        auto *message = qobject_cast<QLabel *>(dialog->content());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("The call ends and your camera turns off."));
        ASSERT_EQ(dialog->actions().size(), 2);
        EXPECT_EQ(dialog->actions()[0]->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(dialog->actions()[1]->text(), QStringLiteral("End call"));

        switch (answer) {
        case Answer::cancel:
            dialog->action(QStringLiteral("Cancel"))->click();
            break;
        case Answer::dismiss:
            // The dialog widget covers the barrier as well as the box, so a point in its corner
            // falls outside the box.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));  // on the barrier
            break;
        case Answer::escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Answer::endCall:
            dialog->action(QStringLiteral("End call"))->click();
            break;
        }
        settle();
        EXPECT_EQ(host->topRoute(), nullptr);
        EXPECT_EQ(session.call.endCalls, answer == Answer::endCall ? 1 : 0);
    }
}

TEST(ControlBarRules, EndCallMessageAndCameraRows)
{
    // The argument tells whether a recording is running; only then does the text promise to save
    // it first.
    EXPECT_EQ(endCallMessage(false), QStringLiteral("The call ends and your camera turns off."));
    EXPECT_EQ(endCallMessage(true),
              QStringLiteral("Your recording will be stopped and saved. Then the call ends "
                             "and your camera turns off."));

    const QList<velmarine::core::CameraDevice> cams{{QStringLiteral("a"), QStringLiteral("Front")},
                                                    {QStringLiteral("b"), QString()}};
    EXPECT_EQ(cameraRowLabel(cams[0], 0), QStringLiteral("Front"));
    // A camera without a name is numbered by its place in the list, counted from one: index 1
    // gives "Camera 2".
    EXPECT_EQ(cameraRowLabel(cams[1], 1), QStringLiteral("Camera 2"));
    // With no choice made the first camera counts as the one in use.
    EXPECT_EQ(checkedCameraIndex(cams, std::nullopt), 0);
    EXPECT_EQ(checkedCameraIndex(cams, QStringLiteral("b")), 1);
    EXPECT_EQ(checkedCameraIndex(cams, QStringLiteral("gone")), -1) << "a chosen camera that left marks none";
    // An empty list must give -1, not the default 0, as there is no row 0 to mark.
    EXPECT_EQ(checkedCameraIndex({}, std::nullopt), -1);
}

// After the camera tile is pressed, the snack bar shows what the session says
// once the toggle has ended.
TEST_F(ControlBarFixture, CameraHintTable)
{
    const QString unavailable = QStringLiteral("Camera/microphone unavailable: NotReadableError");
    const QList<velmarine::core::CameraDevice> two{{QStringLiteral("cam-a"), QStringLiteral("Front")},
                                                   {QStringLiteral("cam-b"), QStringLiteral("Desk")}};
    const QList<velmarine::core::CameraDevice> one{{QStringLiteral("cam-a"), QStringLiteral("Front")}};
    struct Case
    {
        const char *name;
        bool cameraOnAfter;
        QList<velmarine::core::CameraDevice> cameras;
        std::optional<QString> status;
        std::optional<QString> expected;
    };
    // The hint needs all three at once: camera on, at least two cameras, no error. The first row
    // has them, and the next three each break one condition. In the last three an error text is
    // shown as it is, whatever the camera state or the number of cameras.
    const std::vector<Case> cases{
        {"two cameras, camera on", true, two, std::nullopt, kWrongCameraHint},
        {"one camera", true, one, std::nullopt, std::nullopt},
        {"no camera listed", true, {}, std::nullopt, std::nullopt},
        {"camera turned off", false, two, std::nullopt, std::nullopt},
        {"the camera failed to open", false, two, unavailable, unavailable},
        {"the error wins over the hint", true, two, unavailable, unavailable},
        {"an error with one camera", true, one, unavailable, unavailable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's snack bar would otherwise still be up and be taken for this one's.
        host->snackBars().clear();
        // Starts from the opposite state, so the toggle makes a real change: a case that ends with
        // the camera on begins with it off.
        model->setCameraOn(!c.cameraOnAfter);
        session.call.cameraList = {};
        session.call.status = std::nullopt;
        sessionChanged();
        // The session's values change only when the toggle ends: the hint must
        // read them then, not at the press.
        session.call.afterToggle = [&] {
            // Runs inside the fake's toggle, about 5 ms after the press. It refers to the loop's
            // current case, so the loop must not go on before toggleDone.
            model->setCameraOn(c.cameraOnAfter);
            session.call.cameraList = c.cameras;
            session.call.status = c.status;
        };
        session.call.toggleDone = false;
        bar->cameraTile()->click();
        ASSERT_TRUE(processEventsUntil([&] { return session.call.toggleDone; }));
        // toggleDone is set just before the fake's coroutine ends, so the bar's own code after the
        // toggle may still have to run.
        settle();
        const auto &shown = host->snackBars().current();
        if (c.expected) {
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(shown->text, *c.expected);
            EXPECT_EQ(shown->duration, 4000ms);
        } else {
            // The text is read only if the check fails, which is when there is one; on success the
            // streamed part is not evaluated.
            EXPECT_FALSE(shown.has_value()) << shown->text.toStdString();
        }
    }
    // One press makes one toggle: seven cases, seven toggles.
    EXPECT_EQ(session.call.cameraToggles, int(cases.size()));
}

TEST_F(ControlBarFixture, CameraHintIsDroppedWhenTheBarIsGone)
{
    session.call.afterToggle = [&] {
        // An error text would surely be shown if the bar still lived, so an empty snack bar queue
        // proves that the result was dropped.
        model->setCameraOn(true);
        session.call.status = QStringLiteral("Camera/microphone unavailable: NotFoundError");
    };
    bar->cameraTile()->click();
    // Falls within the 5 ms in which the toggle is suspended. The toggle belongs to the session
    // and still finishes; what must not happen is that code of the deleted bar goes on.
    delete page;
    ASSERT_TRUE(processEventsUntil([&] { return session.call.toggleDone; }));
    settle();
    EXPECT_FALSE(host->snackBars().current().has_value());
}

TEST_F(ControlBarFixture, MoreSheetWithoutCameras)
{
    bar->moreTile()->click();
    settle();
    MoreSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(
        sheet->headings(),
        (QStringList{QStringLiteral("Camera"), QStringLiteral("Share & Look"), QStringLiteral("Recording format")}));
    // The fake lists no cameras by default; one row with a notice takes the place of the list.
    ASSERT_EQ(sheet->cameraRows().size(), 1);
    velmarine::ui::SheetListRow *none = sheet->cameraRows()[0];
    EXPECT_EQ(none->title(), QStringLiteral("No camera found"));
    EXPECT_EQ(none->iconName(), QStringLiteral("videocam_off"));
    QTest::mouseClick(none, Qt::LeftButton);
    settle();
    // Comparing the pointers shows that this is the same sheet, not one closed and opened anew.
    EXPECT_EQ(openSheet(), sheet) << "the row does nothing";
    EXPECT_TRUE(session.call.chosen.isEmpty());

    EXPECT_EQ(sheet->inviteRow()->title(), QStringLiteral("Invite via Email / Phone"));
    EXPECT_EQ(sheet->beautyRow()->title(), QStringLiteral("1-Tap Beauty: OFF"));
    EXPECT_EQ(sheet->formatRow()->title(), QStringLiteral("MP4 (H.264 / AAC)"));
    EXPECT_TRUE(sheet->formatRow()->hasTrailingIcon());
    QTest::mouseClick(sheet->formatRow(), Qt::LeftButton);
    settle();
    EXPECT_EQ(openSheet(), sheet) << "the format is fixed; its row does nothing";
}

TEST_F(ControlBarFixture, MoreSheetListsCamerasAndChoosingClosesItFirst)
{
    session.call.cameraList = {{QStringLiteral("cam-a"), QStringLiteral("Front")},
                               {QStringLiteral("cam-b"), QString()},
                               {QStringLiteral("cam-c"), QStringLiteral("Desk")}};
    struct Case
    {
        std::optional<QString> chosen;
        int checked;
    };
    // No choice marks row 0; "cam-c" is third in the list and marks row 2.
    for (const Case &c : {Case{std::nullopt, 0}, Case{QStringLiteral("cam-c"), 2}}) {
        session.call.chosenCamera = c.chosen;
        sessionChanged();
        bar->moreTile()->click();
        settle();
        MoreSheet *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->cameraRows().size(), 3);
        EXPECT_EQ(sheet->cameraRows()[0]->title(), QStringLiteral("Front"));
        EXPECT_EQ(sheet->cameraRows()[1]->title(), QStringLiteral("Camera 2"));
        EXPECT_EQ(sheet->cameraRows()[2]->title(), QStringLiteral("Desk"));
        // The trailing icon is the mark, and exactly one row may carry it.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sheet->cameraRows()[i]->hasTrailingIcon(), i == c.checked) << i;
        // The next round must open a sheet of its own, built from the new choice.
        velmarine::ui::closeCurrentRoute(sheet);
        settle();
    }

    // The sheet is closed before the session hears of the choice.
    session.call.chosenCamera = std::nullopt;
    sessionChanged();
    bar->moreTile()->click();
    settle();
    MoreSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Three states: empty means the session was never asked, so a choice that gets lost fails the
    // check below too.
    std::optional<bool> sheetOpenAtChoice;
    session.call.beforeChoose = [&] { sheetOpenAtChoice = host->topRoute() != nullptr; };
    QTest::mouseClick(sheet->cameraRows()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(sheetOpenAtChoice, std::optional<bool>(false));
    // The session gets the device id, not the label "Camera 2" that the row shows.
    EXPECT_EQ(session.call.chosen, QStringList{QStringLiteral("cam-b")});
}

// Beauty on a page without the looks reaches nothing: its row only closes the
// sheet, and reads off. Invite closes the sheet, then opens its dialog alone.
TEST_F(ControlBarFixture, InviteAndBeautyRowsCloseTheSheet)
{
    for (const bool invite : {false, true}) {
        SCOPED_TRACE(invite ? "invite" : "beauty");
        bar->openMoreSheet();
        settle();
        MoreSheet *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->beautyRow()->title(), QStringLiteral("1-Tap Beauty: OFF"));
        // Neither case touches the camera or the call; they differ only in what is left on the
        // host once the sheet has closed.
        QTest::mouseClick(invite ? sheet->inviteRow() : sheet->beautyRow(), Qt::LeftButton);
        settle();
        if (!invite) {
            EXPECT_EQ(host->topRoute(), nullptr);
            continue;
        }
        // One route means the sheet has gone and the dialog does not lie on top of it.
        ASSERT_EQ(host->routes().size(), 1);
        auto *dialog = qobject_cast<velmarine::ui::AppDialog *>(host->topRoute());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("Add Speaker via Email or Phone"));
        dialog->close();
        settle();
    }
}

}  // namespace

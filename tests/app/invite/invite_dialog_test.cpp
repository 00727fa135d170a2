// The invite dialog driven offscreen over a real model: typing, creating a
// link, copying and sharing it, and closing it while the link is being made.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/studio_model.h"
#include "app/invite/invite_guest_dialog.h"
#include "app/invite/invite_style.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using velmarine::testing::processEventsUntil;
using velmarine::testing::runEventLoopFor;

namespace {

// Every test gets its own fixture object, so the model, the overlay and the recorded lists start
// fresh each time. The temporary directory is declared first and so destroyed last: it outlives
// the model whose settings file is placed in it.
class InviteDialogTest : public ::testing::Test
{
protected:
    // The fixed room code lets the tests compare whole links as literal text.
    void SetUp() override
    {
        model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        model->setRoomCode(QStringLiteral("QX7K2P"));
    }

    // Gives null when no dialog opens or when its content is another type. Each call points the
    // dialog member at the newest dialog, so a test that opens two in turn can reach only the
    // second through it.
    invite::InviteGuestDialog *open()
    {
        invite::InviteServices services;
        services.base = QUrl(QStringLiteral("https://edge.test"));
        services.share.copyToClipboard = [this](const QString &text) { copied.append(text); };
        // The flag is read when the task's body runs, not when open() is called. The coroutine
        // reaches its capture through the lambda object, which must therefore outlive the task.
        services.share.hasMailClient = [this]() -> QCoro::Task<bool> { co_return mailClient; };
        // Records the address and reports success, so no mail program is started by a test.
        services.share.openAddress = [this](const QString &address) {
            opened.append(address);
            return true;
        };
        dialog = invite::openInviteDialog(fixture.content, *model, std::move(services));
        return dialog ? qobject_cast<invite::InviteGuestDialog *>(dialog->content()) : nullptr;
    }

    // Good only for a form's first link. Once one is held the condition is already true, so
    // waiting for a replacement has to look at the link's text.
    bool linkShown(invite::InviteGuestDialog *form)
    {
        return processEventsUntil([form] { return form->link().has_value(); });
    }

    QTemporaryDir dir;
    studio::testing::OverlayFixture fixture;
    std::unique_ptr<core::StudioModel> model;
    // Becomes null by itself when the dialog is deleted, which lets a test ask about it after
    // closing.
    QPointer<ui::AppDialog> dialog;
    QStringList copied;
    QStringList opened;
    bool mailClient = false;
};

TEST_F(InviteDialogTest, ShowsItsFixedDarkFormWithoutALink)
{
    invite::InviteGuestDialog *form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(dialog->title(), QStringLiteral("Add Speaker via Email or Phone"));
    EXPECT_EQ(dialog->actions().size(), 2);
    EXPECT_TRUE(dialog->action(QStringLiteral("Close")));
    ui::AppButton *create = dialog->action(QStringLiteral("Create Invite Link"));
    ASSERT_TRUE(create);
    EXPECT_EQ(create->kind(), ui::AppButton::Kind::Filled);
    EXPECT_TRUE(create->isEnabled());
    EXPECT_EQ(form->contactEditor()->accessibleName(), QStringLiteral("Email Address or Phone Number *"));
    EXPECT_EQ(form->nameEditor()->placeholderText(), QStringLiteral("e.g. Dr. Tessa Norland"));
    EXPECT_EQ(form->titleEditor()->placeholderText(), QStringLiteral("e.g. AI Researcher & Author"));
    // The introductory text is expected to be the first label the search finds; a label placed
    // ahead of it would break this check.
    EXPECT_TRUE(form->findChildren<QLabel *>().first()->text().endsWith(QStringLiteral("(Up to 4 panels active).")));
    EXPECT_FALSE(form->linkBox()->isVisible());
    // Dark on a light theme: the panel's own fill, whatever the palette says.
    const QImage shot = dialog->grab().toImage();
    const QRect panel = dialog->findChild<QWidget *>(QStringLiteral("dialogPanel"))->geometry();
    // The sample lies in the middle column, 8 pixels below the panel's top edge: a panel at (100,
    // 50) and 400 wide is read at x = 299, y = 58.
    EXPECT_EQ(QColor(shot.pixel(panel.center().x(), panel.top() + 8)), invite::invite_style::kFill);
}

TEST_F(InviteDialogTest, AnEmptyContactDoesNothing)
{
    invite::InviteGuestDialog *form = open();
    QTest::keyClicks(form->nameEditor(), QStringLiteral("Ana"));
    // Three spaces are not an empty string, so this passes only if the contact is trimmed before
    // it is judged.
    QTest::keyClicks(form->contactEditor(), QStringLiteral("   "));
    QTest::mouseClick(dialog->action(QStringLiteral("Create Invite Link")), Qt::LeftButton);
    // A link comes only after a pause, so checking right after the click would pass even if the
    // press had wrongly started one.
    runEventLoopFor(std::chrono::milliseconds(400));
    EXPECT_EQ(model->stage().panelCount(), 2);
    EXPECT_FALSE(form->link());
    EXPECT_FALSE(form->linkBox()->isVisible());
    EXPECT_FALSE(fixture.host->snackBars().current());
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(InviteDialogTest, CreateAddsThePanelAtOnceAndShowsTheLinkAfterThePause)
{
    // Set before opening, so that the dialog has the height that the scroll bar check further down
    // relies on.
    fixture.window.resize(800, 900);
    invite::InviteGuestDialog *form = open();
    QTest::keyClicks(form->contactEditor(), QStringLiteral(" +44 20 7946 0000 "));
    QTest::keyClicks(form->nameEditor(), QStringLiteral("Iris"));
    QTest::mouseClick(dialog->action(QStringLiteral("Create Invite Link")), Qt::LeftButton);
    // Checked straight after the click: the panel count goes from 2 to 3 before the link exists,
    // and the new guest sits at index 2.
    EXPECT_EQ(model->stage().panelCount(), 3);
    EXPECT_EQ(model->stage().speakers()[2].name(), QStringLiteral("Iris"));
    EXPECT_FALSE(form->link());

    ASSERT_TRUE(linkShown(form));
    // The outer spaces are gone, the inner ones become %20, and the plus becomes %2B because a
    // bare plus in a query is often read as a space.
    const QString link = QStringLiteral("https://edge.test/join/QX7K2P?guest=%2B44%2020%207946%200000");
    EXPECT_EQ(*form->link(), link);
    EXPECT_TRUE(form->linkBox()->isVisible());
    EXPECT_EQ(form->linkLabel()->text(),
              QStringLiteral("Invite link ready (nothing is sent automatically). Share it with your guest:\n") + link);
    // Plain text keeps the label from reading any part of the string as markup.
    EXPECT_EQ(form->linkLabel()->textFormat(), Qt::PlainText);
    // Room enough: the dialog grows to hold the link and its title row, with no scroll bar.
    QScrollBar *bar = dialog->findChild<QScrollArea *>()->verticalScrollBar();
    // Layout settles over several events, hence the wait. A maximum of 0 means nothing is left to
    // scroll, and the height test keeps this from passing before the link box has been laid out.
    EXPECT_TRUE(processEventsUntil([&] { return form->linkBox()->height() > 0 && bar->maximum() == 0; }));
    // The fields keep their text for the next press.
    EXPECT_EQ(form->contactEditor()->text(), QStringLiteral(" +44 20 7946 0000 "));

    // A second press with another contact reserves one more panel and replaces the link.
    form->contactEditor()->setText(QStringLiteral("iris@example.com"));
    // Return in the contact field has to do the same as pressing the button.
    QTest::keyClick(form->contactEditor(), Qt::Key_Return);
    EXPECT_EQ(model->stage().panelCount(), 4);
    ASSERT_TRUE(processEventsUntil([form] { return form->link()->endsWith(QStringLiteral("iris%40example.com")); }));
}

TEST_F(InviteDialogTest, CopyAndShareTakeTheLinkAndItsContact)
{
    // Without a mail program sharing only copies the link, and the wait for an opened address
    // below would fail.
    mailClient = true;
    invite::InviteGuestDialog *form = open();
    QTest::keyClicks(form->contactEditor(), QStringLiteral("ana@example.com"));
    form->createInviteLink();
    ASSERT_TRUE(linkShown(form));
    const QString link = *form->link();
    // The field may change after the link was made: the mail goes to whom the link is for.
    form->contactEditor()->setText(QStringLiteral("other@example.com"));

    QTest::mouseClick(form->copyButton(), Qt::LeftButton);
    EXPECT_EQ(copied, QStringList{link});
    ASSERT_TRUE(fixture.host->snackBars().current());
    EXPECT_EQ(fixture.host->snackBars().current()->text, QStringLiteral("Link copied"));
    EXPECT_EQ(fixture.host->snackBars().current()->duration, std::chrono::milliseconds(4000));

    QTest::mouseClick(form->shareButton(), Qt::LeftButton);
    // Sharing first awaits the answer about the mail program, so the address may arrive after the
    // click has returned.
    ASSERT_TRUE(processEventsUntil([this] { return !opened.isEmpty(); }));
    // Sharing copies the link as well, which makes the second, equal entry after the one from the
    // copy button.
    EXPECT_EQ(copied, (QStringList{link, link}));
    EXPECT_TRUE(
        opened[0].startsWith(QStringLiteral("mailto:ana@example.com?body=Join%20my%20Velmarine%20studio%3A%20")));
    EXPECT_TRUE(dialog->isOpen());
}

// The desktop's own clipboard, as the dialog uses it outside the tests.
TEST_F(InviteDialogTest, CopyReachesTheSystemClipboard)
{
    invite::InviteServices services = invite::InviteServices::desktop();
    // Only the base address is replaced; the copy function stays the one that desktop() supplies.
    services.base = QUrl(QStringLiteral("https://edge.test"));
    dialog = invite::openInviteDialog(fixture.content, *model, std::move(services));
    auto *form = qobject_cast<invite::InviteGuestDialog *>(dialog->content());
    QTest::keyClicks(form->contactEditor(), QStringLiteral("ana@example.com"));
    form->createInviteLink();
    ASSERT_TRUE(linkShown(form));
    form->copyInviteLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *form->link());
}

TEST_F(InviteDialogTest, ClosingDuringThePauseKeepsThePanelAndShowsNoLink)
{
    // Both rounds share one model, so the panels go from 2 to 3 and then from 3 to 4. A third
    // round would start at four panels, where an invite reuses a panel and the count no longer
    // grows.
    for (const bool byBarrier : {false, true}) {
        SCOPED_TRACE(byBarrier ? "tap outside" : "Close");
        // A message left from the round before would fail the check for no snack bar.
        fixture.host->snackBars().clear();
        // The form may be deleted during the wait below, so it is held by a pointer that clears
        // itself.
        const QPointer<invite::InviteGuestDialog> form = open();
        const int count = model->stage().panelCount();
        QTest::keyClicks(form->contactEditor(), QStringLiteral("late@example.com"));
        form->createInviteLink();
        // The dialog widget also covers the area around its panel, so a click at (2, 2) counts as
        // a tap outside.
        if (byBarrier)
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::mouseClick(dialog->action(QStringLiteral("Close")), Qt::LeftButton);
        // Closed but not yet deleted, and already deleted, are both accepted.
        EXPECT_FALSE(dialog && dialog->isOpen());
        runEventLoopFor(std::chrono::milliseconds(400));
        EXPECT_EQ(model->stage().panelCount(), count + 1);
        // The count taken before the invite is also the new panel's index: with 2 panels the guest
        // is at index 2.
        EXPECT_EQ(model->stage().speakers()[count].contact(), QStringLiteral("late@example.com"));
        EXPECT_TRUE(fixture.host->routes().isEmpty());
        EXPECT_FALSE(fixture.host->snackBars().current());
        // The closed dialog, while it waits for deletion, never took the link.
        EXPECT_FALSE(form && form->link());
    }
}

}  // namespace

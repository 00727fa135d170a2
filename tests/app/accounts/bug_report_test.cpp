// The bug report: its rules, the sender's outcomes against the real edge
// service and a loopback stub, and the dialog driven offscreen.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "app/accounts/bug_report_dialog.h"
#include "app/accounts/bug_report_rules.h"
#include "app/accounts/bug_report_sender.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "platform/net/network_http_client.h"
#include "tests/app/accounts/loopback_http_stub.h"
#include "tests/app/accounts/url_catcher.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/edge/edge_process.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::accounts;
using namespace std::chrono_literals;
using velmarine::testing::blockingWait;
using velmarine::testing::LoopbackHttpStub;

namespace {

// The sender's two fallback texts. The first belongs to a request that got no HTTP answer (reset,
// time-out, refused port), the second to an answer that carries no error text fit to show. Both
// are the sender's own words. The dialog adds " Your text is still here." after them, so tests of
// the dialog append that part themselves.
const QString kConnectionText = QStringLiteral("Could not send the report. Check your connection.");
const QString kGenericText = QStringLiteral("Could not send the report.");
// Long enough to pass the description rule and free of outer spaces, so it can be compared
// directly with what was sent.
const QString kDescription = QStringLiteral("The stage froze when I pressed record.");

// Pins both sides of the limit: nine characters are refused and ten accepted, counted after the
// outer white space is gone.
TEST(BugReportRules, DescriptionNeedsTenCharactersAfterTrimming)
{
    struct Case
    {
        QString description;
        bool accepted;
    };
    // The third case is 16 characters as typed but 9 once trimmed. In the emoji case each
    // character takes two UTF-16 units, so QString::size() gives 18. A rule built on size() would
    // accept it, while the count of characters is 9 and must be refused.
    const Case cases[] = {
        {QStringLiteral("123456789"), false},
        {QStringLiteral("1234567890"), true},
        {QStringLiteral("   123456789   \n"), false},  // trimmed first
        {QStringLiteral("  1234567890  "), true},
        // Characters, not UTF-16 units: nine emoji are nine characters.
        {QString::fromUtf8("\U0001F41B\U0001F41B\U0001F41B\U0001F41B\U0001F41B\U0001F41B\U0001F41B\U0001F41B"
                           "\U0001F41B"),
         false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        // The email is optional, so an empty one cannot cause an error here and any refusal comes
        // from the description.
        const auto error = bugReportInputError(c.description, QString());
        EXPECT_EQ(!error.has_value(), c.accepted) << c.description.toStdString();
        if (error) {
            EXPECT_EQ(*error, QStringLiteral("Please describe the problem in at least 10 characters."));
        }
    }
}

// The description is valid throughout, so only the address decides the outcome. A blank address
// passes because the field may be left empty.
TEST(BugReportRules, EmailPattern)
{
    struct Case
    {
        const char *email;
        bool accepted;
    };
    // The refused addresses each break one thing. "ana.b@example" does contain a dot, but only
    // before the at sign, so a pattern that merely looks for a dot somewhere would wrongly let it
    // through.
    const Case cases[] = {
        {"", true},  // optional
        {"  ", true},
        {"ana@example.org", true},
        {"  ana@example.org  ", true},
        {"a.b+c@mail.example.co", true},
        {"ana@example", false},  // no dot after the at sign
        {"ana.b@example", false},
        {"anaexample.org", false},
        {"ana@@example.org", false},
        {"ana @example.org", false},
        {"ana@exa mple.org", false},
        {"@example.org", false},
        {"ana@.org", false},  // something must stand between the at sign and the dot
    };
    for (const Case &c : cases) {
        const auto error = bugReportInputError(kDescription, QString::fromUtf8(c.email));
        EXPECT_EQ(!error.has_value(), c.accepted) << c.email;
        if (error) {
            EXPECT_EQ(*error, QStringLiteral("That email address does not look right. You can also leave it empty."));
        }
    }
}

// The text travels inside a URI, so characters with a meaning there must be escaped. A bare "&" in
// the description would end the body field and start another one, and a bare "%" would be read as
// the start of an escape.
TEST(BugReportRules, MailUriEncodesSubjectAndTrimmedDescription)
{
    // The outer spaces and the newline go before encoding, so no %20 or %0A appears at the ends of
    // the body. Inside, "100%" becomes "100%25".
    EXPECT_EQ(bugReportMailUri(QStringLiteral("  It broke & then: 100% \"gone\"?\n  "), QStringLiteral("help@x.org")),
              QStringLiteral("mailto:help@x.org?subject=Velmarine%20bug%20report%20(Linux%201.0.5)"
                             "&body=It%20broke%20%26%20then%3A%20100%25%20%22gone%22%3F"));
    // An empty description leaves an empty body.
    EXPECT_EQ(bugReportMailUri(QStringLiteral("   "), QStringLiteral("help@x.org")),
              QStringLiteral("mailto:help@x.org?subject=Velmarine%20bug%20report%20(Linux%201.0.5)&body="));
    // UTF-8 bytes, upper-case hex; the unreserved marks stay.
    EXPECT_EQ(bugReportMailUri(QString::fromUtf8("é-_.!~*'()+/"), QString()),
              QStringLiteral("mailto:?subject=Velmarine%20bug%20report%20(Linux%201.0.5)&body=%C3%A9-_.!~*'()%2B%2F"));
}

TEST(BugReportRules, NoteAndSystemText)
{
    // The note tells the person what leaves the machine, so its wording must stay in step with the
    // fields the sender posts.
    EXPECT_EQ(bugReportNote(),
              QStringLiteral("Sent with your report: Velmarine 1.0.5, Linux and the system version. No "
                             "recordings, scripts, room codes or logs are attached."));
    EXPECT_EQ(systemVersionText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("6.1.0-18-amd64")),
              QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"));
    // Without a distribution name the comma goes too, and the kernel part stands alone.
    EXPECT_EQ(systemVersionText(QString(), QStringLiteral("6.1.0")), QStringLiteral("Linux 6.1.0"));
    // Cut to 200 characters, never inside one.
    const QString longName = QString(199, QLatin1Char('x')) + QString::fromUtf8("\U0001F427 tail");
    // The 199 letters and the penguin make exactly 200 characters, so the penguin is the last one
    // kept. It takes two UTF-16 units, which makes the result 201 units long. A cut at 200 units
    // would leave half a character at the end.
    const QString cut = systemVersionText(longName, QStringLiteral("6.1"));
    EXPECT_EQ(textLength(cut), 200);
    EXPECT_TRUE(cut.endsWith(QString::fromUtf8("\U0001F427")));
    // The form without arguments has no fixed text to compare with, so only its bounds are
    // checked.
    EXPECT_LE(textLength(systemVersionText()), 200);
    EXPECT_FALSE(systemVersionText().isEmpty());
}

// --- The sender on the wire ---------------------------------------------------

std::optional<QString> sendTo(const QByteArray &baseUrl, const QString &message,
                              std::chrono::milliseconds deadline = BugReportSender::kDeadline)
{
    // Each call builds its own client and sender, so no connection or state passes from one case
    // to the next.
    const BugReportSender sender(net::NetworkHttpClient::create(), QUrl(QString::fromUtf8(baseUrl)),
                                 QStringLiteral("Debian 12, Linux 6.1"), deadline);
    // Waits for the answer before returning, which keeps the local sender alive for as long as the
    // request runs. An empty optional means the report was taken; otherwise the value is the text
    // to show.
    return blockingWait(sender.send(QStringLiteral("ana@example.org"), message));
}

TEST(BugReportSenderEdge, TheRealServiceTakesAReportAndRefusesAShortOne)
{
    edge::test::EdgeProcess edge({});
    // Must hold before the port is used, since the address below is built from it.
    ASSERT_TRUE(edge.started());
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(edge.port());
    // The sender is called directly, without the dialog's own check. That is how the nine
    // characters of "too short" can reach the service at all and show that it keeps the same rule
    // as the dialog.
    EXPECT_EQ(sendTo(base, kDescription), std::nullopt);
    // 400 with an "error" text: the service's words are shown.
    EXPECT_EQ(sendTo(base, QStringLiteral("too short")),
              std::optional<QString>(QStringLiteral("Please describe the problem in at least 10 characters.")));
}

// Runs the sender through answers of different shapes and compares the text it gives back. Success
// needs status 200 and a JSON object whose "ok" is the boolean true.
TEST(BugReportSenderStub, OutcomeTable)
{
    LoopbackHttpStub stub;
    struct Case
    {
        const char *name;
        LoopbackHttpStub::Reply reply;
        std::optional<QString> expected;
    };
    // An error text is passed on with 200 and 400 but not with 404, where it would speak of routes
    // and not of the report. An empty error text falls back to the generic one, as do a body that
    // is not JSON and an array that merely holds a good object.
    const Case cases[] = {
        {"200 ok", LoopbackHttpStub::Reply::answer(200, R"({"ok":true})"), std::nullopt},
        {"200 without ok", LoopbackHttpStub::Reply::answer(200, R"({})"), kGenericText},
        {"200 ok not true", LoopbackHttpStub::Reply::answer(200, R"({"ok":"true"})"), kGenericText},
        {"200 error text", LoopbackHttpStub::Reply::answer(200, R"({"ok":false,"error":"Reports are paused."})"),
         QStringLiteral("Reports are paused.")},
        {"404 error hidden", LoopbackHttpStub::Reply::answer(404, R"({"error":"No such route"})"), kGenericText},
        {"400 error shown", LoopbackHttpStub::Reply::answer(400, R"({"error":"Too long."})"),
         QStringLiteral("Too long.")},
        {"429 empty error", LoopbackHttpStub::Reply::answer(429, R"({"error":""})"), kGenericText},
        {"500 not JSON", LoopbackHttpStub::Reply::answer(500, "<html>oops</html>", "text/html"), kGenericText},
        {"200 array", LoopbackHttpStub::Reply::answer(200, R"([{"ok":true}])"), kGenericText},
        {"reset", LoopbackHttpStub::Reply::close(), kConnectionText},
    };
    for (const Case &c : cases) {
        // The stub uses the reply that is set when the request is complete, so it has to be set
        // before sending.
        stub.setReply(c.reply);
        EXPECT_EQ(sendTo(stub.baseUrl(), kDescription), c.expected) << c.name;
    }

    // What went out: one JSON POST with the fields the service reads.
    const LoopbackHttpStub::Request &request = stub.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/bug-report");
    EXPECT_EQ(request.contentType, "application/json");
    // A missing field reads as an empty string here, so it fails its comparison below and does not
    // stop the test.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("message").toString(), kDescription);
    EXPECT_EQ(body.value("email").toString(), QStringLiteral("ana@example.org"));
    EXPECT_EQ(body.value("app").toString(), QStringLiteral("linux"));
    EXPECT_EQ(body.value("version").toString(), QStringLiteral("1.0.5"));
    EXPECT_EQ(body.value("system").toString(), QStringLiteral("Debian 12, Linux 6.1"));
}

TEST(BugReportSenderStub, TimeOutAndRefusalGiveTheConnectionText)
{
    LoopbackHttpStub stub;
    stub.setReply(LoopbackHttpStub::Reply::hang());
    // A deadline of 300 ms stands in for the usual one so the test need not wait 15 seconds. The
    // default itself is checked at the end.
    EXPECT_EQ(sendTo(stub.baseUrl(), kDescription, 300ms), std::optional<QString>(kConnectionText));
    // Exactly one request shows both that the report reached the server and that a time-out is not
    // followed by a silent retry, which could file the report twice.
    EXPECT_EQ(stub.requests().size(), 1);

    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(LoopbackHttpStub::closedPort());
    EXPECT_EQ(sendTo(closed, kDescription), std::optional<QString>(kConnectionText));
    EXPECT_EQ(BugReportSender::kDeadline, 15s);
}

// --- The dialog -----------------------------------------------------------------

class BugReportDialogFixture : public ::testing::Test
{
protected:
    // Opens the dialog over the overlay fixture with a sender aimed at the stub, and fills the
    // members the tests work with. A test that wants a different answer must set it before it
    // presses Send; a short deadline makes a hanging answer end soon.
    ui::AppDialog *openDialog(std::chrono::milliseconds deadline = BugReportSender::kDeadline)
    {
        dialog = BugReportDialog::create(fixture.content,
                                         std::make_unique<BugReportSender>(net::NetworkHttpClient::create(),
                                                                           QUrl(QString::fromUtf8(stub.baseUrl())),
                                                                           QStringLiteral("Test system"), deadline));
        // Keeps the future of the open dialog for as long as the test runs.
        result = std::make_shared<ui::RouteFuture>(dialog->open());
        form = qobject_cast<BugReportDialog *>(dialog->content());
        return dialog;
    }

    // Replaces both fields. Leaving out the email empties that field, so an address from an
    // earlier step does not linger.
    void type(const QString &description, const QString &email = {})
    {
        form->descriptionField()->setPlainText(description);
        form->emailField()->setText(email);
    }

    studio::testing::OverlayFixture fixture;
    LoopbackHttpStub stub;
    // Becomes null by itself if the dialog is deleted.
    QPointer<ui::AppDialog> dialog;
    // The dialog's content, not owned here and usable only while the dialog exists.
    BugReportDialog *form = nullptr;
    std::shared_ptr<ui::RouteFuture> result;
};

TEST_F(BugReportDialogFixture, RefusesBeforeSendingAndShowsWhy)
{
    openDialog();
    EXPECT_EQ(dialog->title(), QStringLiteral("Report a bug"));
    EXPECT_FALSE(dialog->isBarrierDismissible());
    EXPECT_FALSE(form->mailButton()->isVisible());
    EXPECT_FALSE(form->errorLabel()->isVisible());
    EXPECT_EQ(form->noteLabel()->text(), bugReportNote());

    // One character below the limit, with an empty email, so the description is the only fault.
    type(QStringLiteral("123456789"));
    form->sendButton()->click();
    EXPECT_EQ(form->errorText(), QStringLiteral("Please describe the problem in at least 10 characters."));
    EXPECT_TRUE(form->errorLabel()->isVisible());
    // The description is now valid, which leaves the address as the only reason to refuse.
    type(kDescription, QStringLiteral("ana@example"));
    form->sendButton()->click();
    EXPECT_EQ(form->errorText(),
              QStringLiteral("That email address does not look right. You can also leave it empty."));
    // The stub runs on this same event loop. Without this turn, a request that was started by
    // mistake could not have arrived yet, and the empty list below would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(stub.requests().isEmpty());
    // A refusal is not a failed send: no mail fallback yet.
    EXPECT_FALSE(form->failed());
    EXPECT_FALSE(form->mailButton()->isVisible());
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(BugReportDialogFixture, WhileSendingEverythingWaitsAndAFailureKeepsTheText)
{
    // With no answer coming, the dialog stays in its sending state until the 500 ms deadline,
    // which gives the checks below a steady state to look at.
    stub.setReply(LoopbackHttpStub::Reply::hang());
    openDialog(500ms);
    // The outer spaces matter twice: the field must keep them as typed, while the request must
    // carry the trimmed text.
    type(QStringLiteral("  ") + kDescription + QStringLiteral("  "), QStringLiteral(" ana@example.org "));
    form->sendButton()->click();
    // True as soon as the click returns, before any event is processed, so a second click has no
    // gap to slip through.
    ASSERT_TRUE(form->sending());
    EXPECT_FALSE(form->descriptionField()->isEnabled());
    EXPECT_FALSE(form->emailField()->isEnabled());
    EXPECT_FALSE(form->sendButton()->isEnabled());
    EXPECT_FALSE(form->cancelButton()->isEnabled());
    EXPECT_TRUE(form->sendButton()->isBusy());
    // A tap outside while it waits changes nothing.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(dialog->isOpen());

    // The event loop has to run for the deadline to pass and the failure to reach the form.
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return !form->sending(); }));
    EXPECT_TRUE(form->failed());
    EXPECT_EQ(form->errorLabel()->text(), kConnectionText + QStringLiteral(" Your text is still here."));
    EXPECT_TRUE(form->descriptionField()->isEnabled());
    EXPECT_TRUE(form->sendButton()->isEnabled());
    EXPECT_FALSE(form->sendButton()->isBusy());
    EXPECT_EQ(form->descriptionField()->toPlainText(), QStringLiteral("  ") + kDescription + QStringLiteral("  "));
    ASSERT_EQ(stub.requests().size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(stub.requests().front().body).object();
    EXPECT_EQ(sent.value("message").toString(), kDescription);
    EXPECT_EQ(sent.value("email").toString(), QStringLiteral("ana@example.org"));

    // The mail fallback carries the trimmed description and leaves the dialog open.
    ASSERT_TRUE(form->mailButton()->isVisible());
    // Takes the mailto link so that the test can read it back.
    velmarine::testing::UrlCatcher urls(QStringLiteral("mailto"));
    form->mailButton()->click();
    ASSERT_EQ(urls.opened().size(), 1);
    // Compared in fully encoded form, because a decoded URL would hide whether the escapes are
    // right.
    EXPECT_EQ(urls.opened().front().toString(QUrl::FullyEncoded), bugReportMailUri(kDescription));
    EXPECT_TRUE(dialog->isOpen());

    // The service's own text with a 404 stays hidden; a second try may succeed.
    stub.setReply(LoopbackHttpStub::Reply::answer(404, R"({"error":"gone"})"));
    // The fields were not cleared by the failure, so the same text goes out again without being
    // typed anew.
    form->sendButton()->click();
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return !form->sending(); }));
    EXPECT_EQ(form->errorLabel()->text(), kGenericText + QStringLiteral(" Your text is still here."));
}

TEST_F(BugReportDialogFixture, SentReportClosesWithTrueAndThanks)
{
    // Owned by the overlay's content widget, so the test does not delete it.
    auto *context = new QWidget(fixture.content);
    stub.setReply(LoopbackHttpStub::Reply::answer(200, R"({"ok":true})"));
    // The whole row action: the dialog over the context, then the snack bar.
    auto task = showBugReport(context, net::NetworkHttpClient::create(), QUrl(QString::fromUtf8(stub.baseUrl())));
    // showBugReport gives back only a task that ends after the dialog closes, so the open dialog
    // is found through the host.
    auto *shown = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(shown);
    auto *shownForm = qobject_cast<BugReportDialog *>(shown->content());
    shownForm->descriptionField()->setPlainText(kDescription);
    shownForm->sendButton()->click();
    // Must come after the click. Waiting earlier would block on a dialog that nobody answers.
    blockingWait(std::move(task));
    EXPECT_FALSE(fixture.host->topRoute());
    ASSERT_TRUE(fixture.host->snackBars().current());
    EXPECT_EQ(fixture.host->snackBars().current()->text, QStringLiteral("Thank you. Your report was sent."));
    EXPECT_EQ(fixture.host->snackBars().current()->duration, 4s);
}

TEST_F(BugReportDialogFixture, CancelShowsNoMessage)
{
    auto *context = new QWidget(fixture.content);
    auto task = showBugReport(context, net::NetworkHttpClient::create(), QUrl(QString::fromUtf8(stub.baseUrl())));
    auto *shown = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(shown);
    // Leaves by the dialog's own button, which ends the task without a report. Neither a snack bar
    // nor a request may follow.
    shown->action(QStringLiteral("Cancel"))->click();
    blockingWait(std::move(task));
    EXPECT_FALSE(fixture.host->snackBars().current());
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST_F(BugReportDialogFixture, DescriptionStopsAtTwoThousandCharactersWithACounter)
{
    openDialog();
    QPlainTextEdit *field = form->descriptionField();
    EXPECT_EQ(form->counterLabel()->text(), QStringLiteral("0/2000"));
    // 1995 letters and "END" make 1998, which leaves room for two more. The marker at the end
    // shows later whether the tail was cut.
    field->setPlainText(QString(1995, QLatin1Char('a')) + QStringLiteral("END"));
    EXPECT_EQ(form->counterLabel()->text(), QStringLiteral("1998/2000"));
    // Typing in the middle: what does not fit is refused, the end of the text stays.
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(10);
    field->setTextCursor(cursor);
    field->setFocus();
    // "x" and "y" bring the text to 2000; "z" and "w" no longer fit. Cutting the text back to 2000
    // from its end would also give the right length but would eat "END".
    QTest::keyClicks(field, QStringLiteral("xyzw"));
    const QString text = field->toPlainText();
    EXPECT_EQ(textLength(text), 2000);
    EXPECT_TRUE(text.endsWith(QStringLiteral("END")));
    EXPECT_EQ(text.mid(10, 2), QStringLiteral("xy"));
    EXPECT_EQ(form->counterLabel()->text(), QStringLiteral("2000/2000"));
    // A paste that overflows keeps what fits.
    field->selectAll();
    // The insertion replaces the selected 2000 characters, so there is room for 2000 of the 2100
    // and the other 100 are dropped. Refusing the whole paste would be wrong.
    field->insertPlainText(QString(2100, QLatin1Char('b')));
    EXPECT_EQ(textLength(field->toPlainText()), 2000);
}

}  // namespace

// Announcements: reading the service's items, the feed against the real edge
// service and a loopback stub, the seen ids in the preference store, and the
// banner, the news sheet and the dialog driven offscreen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "app/accounts/announcement.h"
#include "app/accounts/announcement_banner.h"
#include "app/accounts/announcement_dialog.h"
#include "app/accounts/announcement_feed.h"
#include "app/accounts/announcement_news_sheet.h"
#include "app/accounts/announcement_row.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "platform/net/network_http_client.h"
#include "platform/prefs/preference_store.h"
#include "tests/app/accounts/loopback_http_stub.h"
#include "tests/app/accounts/url_catcher.h"
#include "tests/app/session/qt_printers.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/edge/edge_process.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::accounts;
using velmarine::testing::blockingWait;
using velmarine::testing::LoopbackHttpStub;

namespace {

// Reads the arguments as local wall-clock time, so a date formatted in local time comes back as
// the same day whatever time zone the machine is in.
qint64 localMs(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// The id and title are inserted last, so they replace members of the same name in more. The object
// is taken by value and the caller's copy stays as it was.
QJsonObject item(const QString &id, const QString &title, QJsonObject more = {})
{
    more.insert(QStringLiteral("id"), id);
    more.insert(QStringLiteral("title"), title);
    return more;
}

QByteArray itemsBody(const QJsonArray &items)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact);
}

// Lines of the accounts category while it lives.
class LogCapture
{
public:
    // The captured lines are static and shared by all instances, so starting a capture empties
    // them. Two captures alive at once would mix their lines; use one at a time.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts back the handler that was active before, so later tests log as usual.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return s_lines; }

private:
    // Qt takes a plain function pointer as message handler, which is why this function and the
    // list it fills are static. Messages of other categories are dropped while the capture lives,
    // not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QByteArray(context.category) == "velmarine.accounts")
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST(AnnouncementJson, MembersAndTheirTypes)
{
    const Announcement full = Announcement::fromJson(QJsonObject{
        {"id", "a1"},
        {"title", "New looks"},
        {"body", "Twelve new lower thirds."},
        {"linkUrl", "https://youtu.be/x"},
        {"linkLabel", ""},
        {"createdAt", double(localMs(2025, 3, 5)) + 0.75},
        {"unknown", QJsonArray{1, 2}},
    });
    EXPECT_EQ(full.id, QStringLiteral("a1"));
    EXPECT_EQ(full.body, QStringLiteral("Twelve new lower thirds."));
    ASSERT_TRUE(full.createdAt);
    // The fraction is cut to whole milliseconds.
    EXPECT_EQ(full.createdAt->toMSecsSinceEpoch(), localMs(2025, 3, 5));

    // A null title reads like a missing one: both give an empty string instead of an error.
    const Announcement sparse = Announcement::fromJson(QJsonObject{{"id", "a2"}, {"title", QJsonValue::Null}});
    EXPECT_EQ(sparse.title, QString());
    EXPECT_EQ(sparse.linkUrl, QString());
    EXPECT_FALSE(sparse.createdAt);

    struct Case
    {
        const char *name;
        QJsonObject json;
        bool fails;
        bool hasDate;
    };
    // The two kinds of member differ in strictness. A createdAt that is not a number is ignored
    // and leaves the item without a date, while a text member of the wrong type throws. A numeric
    // date throws once it passes 8.64e15 milliseconds; the limit itself is accepted. Adding 1
    // there is exact, because whole numbers up to 2^53, about 9.007e15, fit a double without
    // rounding.
    const Case cases[] = {
        {"date as text", {{"createdAt", "2025-03-05"}}, false, false},
        {"date as bool", {{"createdAt", true}}, false, false},
        {"date at the limit", {{"createdAt", 8.64e15}}, false, true},
        {"date before the epoch", {{"createdAt", -8.64e15}}, false, true},
        {"date beyond the limit", {{"createdAt", 8.64e15 + 1}}, true, false},
        {"huge date", {{"createdAt", 1e300}}, true, false},
        {"id as number", {{"id", 7}}, true, false},
        {"title as object", {{"title", QJsonObject{}}}, true, false},
        {"body as list", {{"body", QJsonArray{}}}, true, false},
        {"link as bool", {{"linkUrl", false}}, true, false},
        {"label as number", {{"linkLabel", 1}}, true, false},
    };
    for (const Case &c : cases) {
        // For the failing rows hasDate has no meaning, so the loop moves on after checking the
        // exception.
        if (c.fails) {
            EXPECT_THROW(Announcement::fromJson(c.json), AnnouncementFormatError) << c.name;
            continue;
        }
        EXPECT_EQ(Announcement::fromJson(c.json).createdAt.has_value(), c.hasDate) << c.name;
    }
}

TEST(AnnouncementJson, DateTextUsesEnglishMonthsWhateverTheLocale)
{
    // The default locale belongs to the whole process, so it is remembered here and restored at
    // the end. German makes a locale-dependent month visible: May would come out as Mai and Dec as
    // Dez.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(announcementDateText(QDateTime::fromMSecsSinceEpoch(localMs(2025, 3, 5), Qt::LocalTime)),
              QStringLiteral("Mar 5, 2025"));
    // 23:00 here and 00:00 below lie at the edges of a day. Formatting them in UTC would move one
    // of them to a neighbouring date in zones far enough from it.
    EXPECT_EQ(announcementDateText(QDateTime::fromMSecsSinceEpoch(localMs(1999, 12, 31, 23), Qt::LocalTime)),
              QStringLiteral("Dec 31, 1999"));
    EXPECT_EQ(announcementDateText(QDateTime::fromMSecsSinceEpoch(localMs(2024, 5, 10, 0), Qt::LocalTime)),
              QStringLiteral("May 10, 2024"));
    // No date gives an empty text, not a placeholder.
    EXPECT_EQ(announcementDateText(std::nullopt), QString());
    QLocale::setDefault(before);
}

TEST(AnnouncementJson, LinkButtonRules)
{
    struct Case
    {
        const char *link;
        const char *label;
        bool button;
        const char *buttonLabel;
        const char *icon;
    };
    const Case cases[] = {
        {"https://youtu.be/abc", "", true, "Watch video", "play_circle"},
        {"https://www.youtube.com/watch?v=1", "See the tour", true, "See the tour", "play_circle"},
        {"https://example.org/news", "", true, "Open link", "open_in_new"},
        {"https://example.org/news", "Read more", true, "Read more", "open_in_new"},
        {"http://example.org/news", "Read more", false, "", ""},
        {"mailto:team@example.org", "", false, "", ""},
        {"HTTPS://example.org", "", false, "", ""},
        {"", "", false, "", ""},
    };
    for (const Case &c : cases) {
        Announcement a;
        a.linkUrl = QString::fromUtf8(c.link);
        a.linkLabel = QString::fromUtf8(c.label);
        EXPECT_EQ(a.hasSecureLink(), c.button) << c.link;
        // Text and icon are checked just for links that get a button; the empty strings in the
        // other rows are fillers.
        if (c.button) {
            EXPECT_EQ(a.linkButtonLabel(), QString::fromUtf8(c.buttonLabel)) << c.link;
            EXPECT_EQ(announcementLinkIconName(a), QString::fromUtf8(c.icon)) << c.link;
        }
    }
}

TEST(AnnouncementLinks, OnlyHttpsReachesTheBrowser)
{
    // The http and mailto catchers are expected to stay empty. They show that a refused link is
    // not handed on, which the false return value alone would not prove.
    velmarine::testing::UrlCatcher https(QStringLiteral("https"));
    velmarine::testing::UrlCatcher http(QStringLiteral("http"));
    velmarine::testing::UrlCatcher mail(QStringLiteral("mailto"));
    EXPECT_TRUE(openAnnouncementLink(QStringLiteral("https://example.org/a?b=c")));
    EXPECT_FALSE(openAnnouncementLink(QStringLiteral("http://example.org")));
    EXPECT_FALSE(openAnnouncementLink(QStringLiteral("mailto:a@b.org")));
    EXPECT_FALSE(openAnnouncementLink(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(openAnnouncementLink(QStringLiteral("not a link")));
    // This must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(https.opened().size(), 1);
    EXPECT_EQ(https.opened().front(), QUrl(QStringLiteral("https://example.org/a?b=c")));
    EXPECT_TRUE(http.opened().isEmpty());
    EXPECT_TRUE(mail.opened().isEmpty());
}

// --- The feed -------------------------------------------------------------------

class FeedFixture : public ::testing::Test
{
protected:
    // Feeds made without a prefs path share one file in the temporary folder. That is what lets a
    // test build a second feed and treat it as the app after a restart.
    std::unique_ptr<AnnouncementFeed> makeFeed(const QByteArray &baseUrl, const QString &prefs = {})
    {
        return std::make_unique<AnnouncementFeed>(net::NetworkHttpClient::create(), QUrl(QString::fromUtf8(baseUrl)),
                                                  prefs.isEmpty() ? prefsPath() : prefs);
    }
    QString prefsPath() const { return dir.filePath(QStringLiteral("prefs.json")); }
    // Asks the preference store instead of the feed, so a test can tell what was saved from what
    // the feed merely holds in memory.
    QStringList storedSeen() const
    {
        return prefs::PreferenceStore::open(prefsPath())->getStringList(AnnouncementFeed::kSeenKey).value;
    }
    static QStringList ids(const QList<Announcement> &list)
    {
        QStringList out;
        for (const Announcement &a : list)
            out.append(a.id);
        return out;
    }

    // Each test gets a new fixture object and with it a new folder, so no seen ids carry over from
    // one test to the next.
    QTemporaryDir dir;
    LoopbackHttpStub stub;
};

TEST_F(FeedFixture, RealServiceItemsAndSeenIdsThatSurviveARestart)
{
    const QString file = dir.filePath(QStringLiteral("announcements.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The service drops items without a time.
    out.write(itemsBody({item("n1", "Twelve new looks", {{"createdAt", double(localMs(2025, 3, 5))}}),
                         item("n2", "Teleprompter tips", {{"linkUrl", "https://youtu.be/t"}, {"createdAt", 2}}),
                         item("n3", "Faster recording", {{"createdAt", 3}})}));
    // Closing flushes the buffered items to disk before the service process starts; otherwise it
    // could read an empty or partial file.
    out.close();
    edge::test::EdgeProcess::Options options;
    options.args = {"--announcements", file};
    edge::test::EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(edge.port());

    auto feed = makeFeed(base);
    // Counts changes over the whole test, so the numbers expected below are running totals.
    int notified = 0;
    QObject::connect(feed.get(), &AnnouncementFeed::changed, [&] { ++notified; });
    blockingWait(feed->fetch());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ids(feed->items()), (QStringList{"n1", "n2", "n3"}));
    EXPECT_EQ(announcementDateText(feed->items()[0].createdAt), QStringLiteral("Mar 5, 2025"));

    // Seen in this order: n3, then n1 (n3 again adds nothing).
    blockingWait(feed->markSeen({QStringLiteral("n3")}));
    blockingWait(feed->markSeen({QStringLiteral("n1"), QStringLiteral("n3")}));
    // One change came from the fetch and one from each markSeen call: 1 + 2 = 3. The second call
    // mixes a new id with a known one and still notifies once.
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(ids(feed->unread()), (QStringList{"n2"}));
    EXPECT_EQ(storedSeen(), (QStringList{"n3", "n1"}));

    // Nothing new: no notification and no write (the stored list stays as another writer left it).
    blockingWait(prefs::PreferenceStore::open(prefsPath())->setStringList(AnnouncementFeed::kSeenKey, {"other"}));
    blockingWait(feed->markSeen({QStringLiteral("n1")}));
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(storedSeen(), (QStringList{"other"}));
    // Restores the list the feed itself had saved, because the restart below has to start from it
    // and not from "other".
    blockingWait(prefs::PreferenceStore::open(prefsPath())->setStringList(AnnouncementFeed::kSeenKey, {"n3", "n1"}));

    // A restart: a new feed over the same store sees them as seen once it fetched.
    auto again = makeFeed(base);
    blockingWait(again->fetch());
    EXPECT_EQ(ids(again->unread()), (QStringList{"n2"}));
    // The order in which ids were seen survives too, not just the set of them.
    EXPECT_EQ(again->seenIds(), (QStringList{"n3", "n1"}));
}

// One feed is used throughout: it first loads a good list, then meets replies that must leave that
// list alone, and last gets an empty list that must replace it. The order matters, since the
// refused cases compare against the items "a" and "c" loaded first.
TEST_F(FeedFixture, AnswersTheFeedKeepsOrRefuses)
{
    auto feed = makeFeed(stub.baseUrl());
    stub.setReply(LoopbackHttpStub::Reply::answer(
        200,
        itemsBody({item("a", "First"), item("", "No id"), item("b", ""), QJsonObject{{"title", "Bare"}},
                   item("c", "Third", {{"createdAt", "yesterday"}})})));
    LogCapture log;
    blockingWait(feed->fetch());
    // Items without an id or a title are left out; the rest keep their order.
    EXPECT_EQ(ids(feed->items()), (QStringList{"a", "c"}));
    // "yesterday" is not a number, so the item stays in the list without a date.
    EXPECT_FALSE(feed->items()[1].createdAt);
    EXPECT_EQ(stub.requests().back().target, "/api/announcements");
    EXPECT_TRUE(log.lines().isEmpty());

    // Connected after the first fetch, so the count starts at zero and any change caused by a
    // refused reply would show.
    int notified = 0;
    QObject::connect(feed.get(), &AnnouncementFeed::changed, [&] { ++notified; });
    struct Case
    {
        const char *name;
        LoopbackHttpStub::Reply reply;
        bool logs;  // a line "Announcements unavailable: ..."
    };
    // An HTTP error status is passed over quietly, while a broken connection or an answer that
    // cannot be read logs one line. Several bodies carry a valid item "z" next to the bad part:
    // one bad item refuses the whole answer, so "z" must not appear.
    const Case refused[] = {
        {"503", LoopbackHttpStub::Reply::answer(503, itemsBody({item("z", "Never")})), false},
        {"404", LoopbackHttpStub::Reply::answer(404, "{}"), false},
        {"a wrong-typed member",
         LoopbackHttpStub::Reply::answer(200, itemsBody({item("z", "Fine"), item("y", "Bad", {{"body", 5}})})), true},
        {"an item that is not an object", LoopbackHttpStub::Reply::answer(200, itemsBody({item("z", "Fine"), "text"})),
         true},
        {"items not a list", LoopbackHttpStub::Reply::answer(200, R"({"items":{"id":"z"}})"), true},
        {"not JSON", LoopbackHttpStub::Reply::answer(200, "<html>"), true},
        {"a date out of range",
         LoopbackHttpStub::Reply::answer(200, itemsBody({item("z", "Far", {{"createdAt", 1e17}})})), true},
        {"a reset connection", LoopbackHttpStub::Reply::close(), true},
    };
    for (const Case &c : refused) {
        stub.setReply(c.reply);
        // The captured lines pile up over the loop, so each case is measured by the difference: 1
        // new line where it logs, 0 where it does not.
        const qsizetype before = log.lines().size();
        blockingWait(feed->fetch());
        EXPECT_EQ(ids(feed->items()), (QStringList{"a", "c"})) << c.name;
        EXPECT_EQ(notified, 0) << c.name;
        EXPECT_EQ(log.lines().size() - before, c.logs ? 1 : 0) << c.name;
        // Without a new line, back() would be undefined on an empty list or would return the line
        // of an earlier case.
        if (c.logs && log.lines().size() > before) {
            EXPECT_TRUE(log.lines().back().startsWith(QStringLiteral("Announcements unavailable: "))) << c.name;
        }
    }

    // "items" missing or null: an empty list replaces the old one.
    stub.setReply(LoopbackHttpStub::Reply::answer(200, R"({"items":null})"));
    blockingWait(feed->fetch());
    EXPECT_TRUE(feed->items().isEmpty());
    // This is the first change since the counter was connected; all the refused replies before it
    // added nothing.
    EXPECT_EQ(notified, 1);
}

TEST_F(FeedFixture, IdsWhoseWriteFailedStaySeenAcrossAFetch)
{
    // A store that cannot be written: its folder is a file.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file as if it were a folder, so creating the preference file
    // fails without depending on user permissions.
    const QString unwritable = dir.filePath(QStringLiteral("blocker/prefs.json"));
    auto feed = makeFeed(stub.baseUrl(), unwritable);
    stub.setReply(LoopbackHttpStub::Reply::answer(200, itemsBody({item("a", "A"), item("b", "B")})));
    blockingWait(feed->fetch());
    blockingWait(feed->markSeen({QStringLiteral("b")}));
    EXPECT_TRUE(feed->isSeen(QStringLiteral("b")));
    // A fetch also takes in the stored ids, and here nothing could be stored. The id "b" has to
    // survive from memory, or the announcement would turn unread again.
    blockingWait(feed->fetch());
    EXPECT_TRUE(feed->isSeen(QStringLiteral("b")));
    EXPECT_EQ(ids(feed->unread()), (QStringList{"a"}));

    // With a store: ids stored by someone else join those of this run, stored ones first.
    auto shared = makeFeed(stub.baseUrl());
    blockingWait(shared->markSeen({QStringLiteral("mine")}));
    blockingWait(prefs::PreferenceStore::open(prefsPath())->setStringList(AnnouncementFeed::kSeenKey, {"theirs"}));
    // Before this fetch the feed remembers "mine" while the file holds just "theirs", as another
    // writer replaced the list. The fetch merges both: the stored ids come first, then those of
    // this run that are missing from the file.
    blockingWait(shared->fetch());
    EXPECT_EQ(shared->seenIds(), (QStringList{"theirs", "mine"}));
}

// --- Banner, sheet and dialog ------------------------------------------------------

class NewsUiFixture : public FeedFixture
{
protected:
    // Three items cover the variants the tests need: n1 has a body, a date and a video link, n2
    // has an http link that must not become a button, and n3 has nothing but a long title.
    void SetUp() override
    {
        feed = makeFeed(stub.baseUrl());
        stub.setReply(LoopbackHttpStub::Reply::answer(
            200,
            itemsBody({item("n1", "Twelve new looks",
                            {{"body", "<b>Not bold</b>\nSecond line"},
                             {"createdAt", double(localMs(2025, 3, 5))},
                             {"linkUrl", "https://youtu.be/t"}}),
                       item("n2", "Teleprompter tips", {{"linkUrl", "http://example.org"}}),
                       item("n3", "A very long title that will not fit on one line of a narrow banner")})));
        // The items must be there before the banner is built and the tests index into them. This
        // is also the first request the stub sees, which the sheet test counts on.
        blockingWait(feed->fetch());
        banner = new WhatsNewBanner(*feed, fixture.content);
        banner->resize(400, 80);
    }

    // Gives null when nothing is open or the top route is some other kind of overlay, so tests
    // assert the result before using it.
    ui::AppDialog *topDialog() const { return qobject_cast<ui::AppDialog *>(fixture.host->topRoute()); }

    studio::testing::OverlayFixture fixture;
    std::unique_ptr<AnnouncementFeed> feed;
    WhatsNewBanner *banner = nullptr;
};

TEST_F(NewsUiFixture, BannerCountsUnreadAndMovesOnAsTheyAreOpened)
{
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->headerText(), QString::fromUtf8("What's new  ·  3 updates"));
    EXPECT_EQ(banner->titleText(), QStringLiteral("Twelve new looks"));
    EXPECT_EQ(banner->dismissButton()->toolTip(), QStringLiteral("Dismiss"));
    {
        // Made before it is placed, a banner waits for its parent instead of opening as a window.
        WhatsNewBanner loose(*feed);
        // A widget without a parent would become a window of its own if shown, even though the
        // feed has unread items to announce.
        EXPECT_FALSE(loose.isVisible());
    }

    // "View" opens the first unread one, which stops being unread at once.
    banner->viewButton()->click();
    ui::AppDialog *dialog = topDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), QStringLiteral("Twelve new looks"));
    // Opening is what marks the item seen; the dialog is still open at this point. The banner
    // follows at once, going from 3 updates to 2 and on to the next title.
    EXPECT_TRUE(feed->isSeen(QStringLiteral("n1")));
    EXPECT_EQ(banner->headerText(), QString::fromUtf8("What's new  ·  2 updates"));
    EXPECT_EQ(banner->titleText(), QStringLiteral("Teleprompter tips"));
    // Closed before the next tap, so that topDialog() below can only find the newly opened dialog.
    dialog->action(QStringLiteral("Close"))->click();

    // A tap on the card opens the next; with one left the header has no count.
    QTest::mouseClick(banner->card(), Qt::LeftButton, {}, QPoint(30, 20));
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->title(), QStringLiteral("Teleprompter tips"));
    topDialog()->action(QStringLiteral("Close"))->click();
    // Two of the three were opened, so one is left and the header drops its count.
    EXPECT_EQ(banner->headerText(), QStringLiteral("What's new"));

    // "Dismiss" marks the rest seen: the banner takes no space; the sheet keeps them, without dots.
    banner->dismissButton()->click();
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(feed->unread().isEmpty());
    // The feed counts the ids as seen right away, but the click does not wait for them to reach
    // the store. Reading the file without running the event loop until all three are there could
    // find an older list.
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return storedSeen().size() == 3; }));
    EXPECT_EQ(storedSeen(), (QStringList{"n1", "n2", "n3"}));
}

TEST_F(NewsUiFixture, DialogShowsPlainTextAndOnlyHttpsLinksGetAButton)
{
    velmarine::testing::UrlCatcher https(QStringLiteral("https"));
    // This is n1, the item with a date and a video link. The second half of the test opens n2,
    // which has neither a date nor an https link.
    ui::AppDialog *dialog = openAnnouncement(fixture.content, *feed, feed->items()[0]);
    ASSERT_TRUE(dialog);
    // Close and the video button; the button opens the link and leaves the dialog open.
    ASSERT_EQ(dialog->actions().size(), 2);
    ui::AppButton *watch = dialog->action(QStringLiteral("Watch video"));
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->iconName(), QStringLiteral("play_circle"));
    watch->click();
    // The count also shows that one click opens the link once.
    ASSERT_EQ(https.opened().size(), 1);
    EXPECT_EQ(https.opened().front(), QUrl(QStringLiteral("https://youtu.be/t")));
    EXPECT_TRUE(dialog->isOpen());
    auto *date = dialog->content()->findChild<QLabel *>(QStringLiteral("announcementDate"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text(), QStringLiteral("Mar 5, 2025"));
    // The body is kept as the text it is, markup characters included.
    QWidget *body = dialog->content()->findChild<QWidget *>(QStringLiteral("announcementBody"));
    ASSERT_TRUE(body);
    // The accessible name exposes the text the body was given. Tags and line break must arrive
    // unchanged; had the text been read as rich text, the <b> would be gone.
    EXPECT_EQ(body->accessibleName(), QStringLiteral("<b>Not bold</b>\nSecond line"));
    dialog->close();

    ui::AppDialog *plain = openAnnouncement(fixture.content, *feed, feed->items()[1]);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->actions().size(), 1);  // an http link gets no button
    // Without a createdAt the label is left out altogether, not shown empty.
    EXPECT_FALSE(plain->content()->findChild<QLabel *>(QStringLiteral("announcementDate")));
    plain->close();
}

TEST_F(NewsUiFixture, NewsSheetListsRowsWithDotsAndFollowsTheFeed)
{
    // Marked before the sheet opens, so the rows start out mixed: n1 has a dot and n2 has none.
    blockingWait(feed->markSeen({QStringLiteral("n2")}));
    ui::BottomSheet *sheet = openNewsSheet(fixture.content, *feed);
    ASSERT_TRUE(sheet);
    auto *body = qobject_cast<AnnouncementNewsSheet *>(sheet->body());
    ASSERT_TRUE(body);
    // The tolerance leaves room for rounding the height to whole pixels.
    EXPECT_NEAR(sheet->heightFraction(), 0.70, 0.02);
    // Opening the sheet fetches again.
    ASSERT_TRUE(velmarine::testing::processEventsUntil([&] { return stub.requests().size() == 2; }));

    ASSERT_EQ(body->rows().size(), 3);
    EXPECT_TRUE(body->rows()[0]->showsDot());
    EXPECT_FALSE(body->rows()[1]->showsDot());
    EXPECT_EQ(body->rows()[0]->dateText(), QStringLiteral("Mar 5, 2025"));
    // Asks whether the label would be visible if body were shown, so the result does not depend on
    // the surrounding window being on screen.
    EXPECT_FALSE(body->emptyLabel()->isVisibleTo(body));

    // A tap opens the announcement and takes away its dot.
    body->rows()[2]->click();
    ASSERT_TRUE(topDialog());
    EXPECT_EQ(topDialog()->title(), feed->items()[2].title);
    // The rows are asked for again after the click instead of being kept from before, because
    // marking n3 as seen changes the feed and the sheet updates its rows from it. The count must
    // still be three: a seen item loses its dot, not its place.
    ASSERT_EQ(body->rows().size(), 3);
    EXPECT_FALSE(body->rows()[2]->showsDot());
    topDialog()->close();

    // A fetch that brings nothing shows the empty text.
    stub.setReply(LoopbackHttpStub::Reply::answer(200, R"({"items":[]})"));
    // The fetch goes straight to the feed, not through the sheet. The open sheet has to pick up
    // the change by itself, drop its three rows and show the label in their place.
    blockingWait(feed->fetch());
    EXPECT_TRUE(body->rows().isEmpty());
    EXPECT_TRUE(body->emptyLabel()->isVisibleTo(body));
    EXPECT_EQ(body->emptyLabel()->text(), QStringLiteral("Nothing new yet. Check back soon."));
}

}  // namespace

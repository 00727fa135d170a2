// The studio page with its settings links: the banner under the top bar, the
// "Settings" button, and the rows that lead to the news and the account.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "app/accounts/announcement_banner.h"
#include "app/accounts/announcement_feed.h"
#include "app/accounts/announcement_news_sheet.h"
#include "app/accounts/bug_report_dialog.h"
#include "app/core/studio_model.h"
#include "app/invite/invite_guest_dialog.h"
#include "app/settings/settings_sheet.h"
#include "app/studio/studio_page.h"
#include "app/studio/studio_settings_links.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "platform/net/network_http_client.h"
#include "tests/app/accounts/loopback_http_stub.h"
#include "tests/app/settings/fake_account.h"
#include "tests/app/ui/overlay/overlay_fixture.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using velmarine::testing::blockingWait;
using velmarine::testing::LoopbackHttpStub;

namespace {

// Each test starts with its own preference file and a feed that has already fetched two unseen
// announcements from the loopback stub, so the banner and the news dot have something to show
// before any page exists.
class SettingsLinksFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        blockingWait(model->loadPreferences());
        // The reply has to be in place before the fetch below. The ids "a" and "b" are the ones
        // the last test marks as seen, so the two must stay in step.
        stub.setReply(LoopbackHttpStub::Reply::answer(
            200, R"({"items":[{"id":"a","title":"Twelve new looks"},{"id":"b","title":"Tips"}]})"));
        feed = std::make_shared<accounts::AnnouncementFeed>(net::NetworkHttpClient::create(),
                                                            QUrl(QString::fromUtf8(stub.baseUrl())),
                                                            model->settings().preferenceFilePath());
        // Waiting here also makes this the first request the stub records, which a later count
        // relies on.
        blockingWait(feed->fetch());
    }

    // Puts the page into the fixture's content with no margins. With withAccount false, the two
    // account pointers keep their defaults and the sheet gets no account block.
    studio::StudioPage *makePage(bool withAccount)
    {
        auto *page = new studio::StudioPage(*model, nullptr);
        auto *layout = new QVBoxLayout(fixture.content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        studio::StudioSettingsLinks links;
        links.announcements = feed;
        links.http = net::NetworkHttpClient::create();
        links.edgeBaseUrl = QUrl(QString::fromUtf8(stub.baseUrl()));
        if (withAccount) {
            // One fake implements both interfaces, so what the sheet reads and what it asks for
            // meet in the same object.
            links.auth = &account;
            links.account = &account;
        }
        studio::installSettingsLinks(*page, std::move(links));
        fixture.window.resize(1280, 800);
        // The resize and the layout only take effect once their events run; without this the
        // geometry compared by the tests would be stale.
        QCoreApplication::processEvents();
        return page;
    }

    // Goes through the real button, as a user would. Gives null when the top route is no bottom
    // sheet or holds another body, so callers assert the result before using it.
    settings::SettingsSheet *openSettings(studio::StudioPage *page)
    {
        page->topBar()->settingsButton()->click();
        auto *sheet = qobject_cast<ui::BottomSheet *>(fixture.host->topRoute());
        return sheet ? qobject_cast<settings::SettingsSheet *>(sheet->body()) : nullptr;
    }

    QTemporaryDir dir;
    studio::testing::OverlayFixture fixture;
    LoopbackHttpStub stub;
    std::unique_ptr<core::StudioModel> model;
    std::shared_ptr<accounts::AnnouncementFeed> feed;
    velmarine::testing::FakeAccount account;
};

TEST_F(SettingsLinksFixture, BannerSitsUnderTheTopBarAndSettingsOpenTheSheet)
{
    studio::StudioPage *page = makePage(true);
    auto *banner = page->findChild<accounts::WhatsNewBanner *>();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    // Both points are mapped into the page's coordinates: for a bar at y 0 that is 56 high, the
    // banner has to start at exactly 56.
    EXPECT_EQ(banner->mapTo(page, QPoint(0, 0)).y(),
              page->topBar()->mapTo(page, QPoint(0, page->topBar()->height())).y());
    EXPECT_EQ(banner->width(), page->topBar()->width());

    settings::SettingsSheet *sheet = openSettings(page);
    ASSERT_TRUE(sheet);
    // Neither "a" nor "b" has been marked as seen yet.
    EXPECT_TRUE(sheet->newsRow()->showsDot());
    ASSERT_TRUE(sheet->accountRow());

    // "News & updates": the settings sheet closes and the news sheet opens, fetching again.
    sheet->newsRow()->click();
    auto *news = qobject_cast<ui::BottomSheet *>(fixture.host->topRoute());
    ASSERT_TRUE(news);
    EXPECT_TRUE(qobject_cast<accounts::AnnouncementNewsSheet *>(news->body()));
    // One route means the settings sheet is gone and not merely covered by the news.
    EXPECT_EQ(fixture.host->routes().size(), 1);
    // The fetch in SetUp was request one, so a second one can only come from opening the news.
    EXPECT_TRUE(velmarine::testing::processEventsUntil([&] { return stub.requests().size() == 2; }));
    news->close();

    // "Report a bug" opens over the sheet, which stays.
    sheet = openSettings(page);
    ASSERT_TRUE(sheet);
    sheet->bugRow()->click();
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(qobject_cast<accounts::BugReportDialog *>(dialog->content()));
    EXPECT_EQ(fixture.host->routes().size(), 2);
}

// The invite row closes the sheet and opens the invite dialog alone, its links
// pointing at the page's edge service.
TEST_F(SettingsLinksFixture, InviteRowOpensTheInviteDialog)
{
    studio::StudioPage *page = makePage(false);
    settings::SettingsSheet *sheet = openSettings(page);
    ASSERT_TRUE(sheet);
    sheet->inviteRow()->click();
    // The dialog is the only route left, unlike the bug report, which leaves the sheet beneath it.
    ASSERT_EQ(fixture.host->routes().size(), 1);
    auto *dialog = qobject_cast<ui::AppDialog *>(fixture.host->topRoute());
    ASSERT_TRUE(dialog);
    auto *form = qobject_cast<invite::InviteGuestDialog *>(dialog->content());
    ASSERT_TRUE(form);
    form->contactEditor()->setText(QStringLiteral("ana@example.com"));
    form->createInviteLink();
    // The link arrives through the event loop, so the test polls for it before reading it.
    ASSERT_TRUE(velmarine::testing::processEventsUntil([form] { return form->link().has_value(); }));
    EXPECT_TRUE(form->link()->startsWith(QString::fromUtf8(stub.baseUrl()) + QStringLiteral("/join/")));
}

TEST_F(SettingsLinksFixture, WithoutTheCloudThereIsNoAccountBlock)
{
    studio::StudioPage *page = makePage(false);
    settings::SettingsSheet *sheet = openSettings(page);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->accountRow());
    EXPECT_EQ(sheet->rowTitles().back(), QStringLiteral("Terms of Use"));

    // Every announcement seen: the banner takes no room and the dot goes with the next refresh.
    blockingWait(feed->markSeen({QStringLiteral("a"), QStringLiteral("b")}));
    // isHidden() tells that the banner itself was hidden; isVisible() would also be false if only
    // a parent were.
    EXPECT_TRUE(page->findChild<accounts::WhatsNewBanner *>()->isHidden());
    // Any model change would do here; it makes the open sheet ask the feed again about unread
    // news.
    model->settings().setVoiceCleanup(true);
    EXPECT_FALSE(sheet->newsRow()->showsDot());
}

}  // namespace

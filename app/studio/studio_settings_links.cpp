/*
 * Turns the links made by the app's entry into callbacks for the settings sheet and ties them to
 * the page. The Settings click keeps its own copy of the links and builds a new service set for
 * each opening, so a sheet sees the links as they are then, such as an auth pointer that has gone
 * null since the page was set up.
 */
#include "app/studio/studio_settings_links.h"

#include "app/accounts/announcement_banner.h"
#include "app/accounts/announcement_feed.h"
#include "app/accounts/announcement_news_sheet.h"
#include "app/accounts/bug_report_dialog.h"
#include "app/accounts/legal_links.h"
#include "app/core/account_actions.h"
#include "app/core/auth_state_source.h"
#include "app/core/studio_model.h"
#include "app/invite/invite_guest_dialog.h"
#include "app/settings/settings_sheet.h"
#include "app/studio/studio_page.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/round_icon_button.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

namespace {

settings::SettingsSheetServices sheetServices(const StudioSettingsLinks &links, core::StudioModel &model)
{
    settings::SettingsSheetServices services;
    services.platformBrightness = links.platformBrightness;
    if (const auto feed = links.announcements) {
        // The callbacks hold the feed weakly and do not keep it alive; once it is gone, there is
        // no unread dot and openNews does nothing.
        const std::weak_ptr<accounts::AnnouncementFeed> weak = feed;
        services.hasUnreadNews = [weak] {
            const auto f = weak.lock();
            return f && !f->unread().isEmpty();
        };
        services.openNews = [weak](QWidget *context) {
            if (const auto f = weak.lock())
                accounts::openNewsSheet(context, *f);
        };
    }
    services.reportBug = [http = links.http, url = links.edgeBaseUrl](QWidget *sheet) {
        util::startDetached(accounts::showBugReport(sheet, http, url), QStringLiteral("Bug report"));
    };
    services.openInvite = [model = QPointer<core::StudioModel>(&model), url = links.edgeBaseUrl](QWidget *context) {
        if (model)
            invite::openInviteDialog(context, *model, {url, invite::InviteShare::desktop()});
    };
    services.openPrivacyPolicy = accounts::openPrivacyPolicy;
    services.openTermsOfUse = accounts::openTermsOfUse;
    // Both must be there. auth turns null when its object goes, but account is a plain pointer and
    // has to outlive the button's clicks.
    if (links.auth && links.account)
        services.account = settings::SettingsSheetServices::Account{links.auth, links.account};
    return services;
}

}  // namespace

void installSettingsLinks(StudioPage &page, StudioSettingsLinks links)
{
    if (links.announcements)
        page.placeBelowTopBar(new accounts::WhatsNewBanner(*links.announcements));
    StudioTopBar *bar = page.topBar();
    core::StudioModel &model = page.model();
    // With the bar as context object the connection ends with the bar; the model is captured by
    // reference and must outlive it.
    QObject::connect(bar->settingsButton(), &QAbstractButton::clicked, bar,
                     [bar, &model, links] { settings::openSettingsSheet(bar, model, sheetServices(links, model)); });
}

}  // namespace velmarine::studio

#pragma once

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

#include "platform/desktop/platform_brightness.h"

namespace velmarine::accounts {
class AnnouncementFeed;
}
namespace velmarine::core {
class AccountActions;
class AuthStateSource;
}  // namespace velmarine::core
namespace velmarine::net {
class HttpClient;
}

namespace velmarine::studio {

class StudioPage;

// What the studio's settings sheet and news reach beyond the page, made by
// the app's entry.
struct StudioSettingsLinks
{
    // The announcements; none: no banner, no dot, and "News & updates" only closes the sheet.
    std::shared_ptr<accounts::AnnouncementFeed> announcements;
    // Where bug reports go.
    std::shared_ptr<net::HttpClient> http;
    QUrl edgeBaseUrl;
    // The desktop's brightness now; none: light.
    std::function<desktop::PlatformBrightness()> platformBrightness;
    // The authentication service, only with the cloud; the account block shows
    // only when it also offers the account's actions.
    QPointer<core::AuthStateSource> auth;
    core::AccountActions *account = nullptr;
};

// Puts the "What's new" banner under the page's top bar and makes the top
// bar's "Settings" button open the settings sheet.
void installSettingsLinks(StudioPage &page, StudioSettingsLinks links);

}  // namespace velmarine::studio

#pragma once

#include <QPointer>

#include <functional>

#include "app/core/account_actions.h"
#include "app/core/auth_state_source.h"
#include "platform/desktop/platform_brightness.h"

class QWidget;

namespace velmarine::settings {

// What the settings sheet reaches beyond the model: the desktop's brightness,
// the other features' screens (wired by the studio shell), and the account.
// An action left empty does nothing beyond closing the sheet where its row does.
struct SettingsSheetServices
{
    // The desktop's light or dark preference now; none: light.
    std::function<desktop::PlatformBrightness()> platformBrightness;
    // Announcements are unread: the "News & updates" row shows its dot.
    std::function<bool()> hasUnreadNews;

    // Rows that leave the sheet: run after it has closed, with the widget that
    // opened it (still there, unlike the sheet).
    std::function<void(QWidget *context)> openInvite;
    std::function<void(QWidget *context)> openNews;
    // "Report a bug" opens over the sheet, with the sheet's content as context.
    std::function<void(QWidget *sheet)> reportBug;
    std::function<void()> openPrivacyPolicy;
    std::function<void()> openTermsOfUse;

    // The account block, only with the cloud: the authentication service seen
    // as its state stream (tells when the values change, and whether it is still
    // there) and as the actions of the block (the same object).
    struct Account
    {
        QPointer<core::AuthStateSource> state;
        core::AccountActions *actions = nullptr;
    };
    std::optional<Account> account;
};

}  // namespace velmarine::settings

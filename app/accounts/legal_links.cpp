/*
 * Joins a base address and a fixed page path, and opens the result outside the app using the base
 * from the build settings.
 */
#include "app/accounts/legal_links.h"

#include "app/core/external_links.h"
#include "build_settings.h"

namespace velmarine::accounts {

namespace {

QString webBase()
{
    return QString::fromUtf8(build_settings::kWebBaseUrl);
}

}  // namespace

QString termsOfUseUrl(const QString &base)
{
    // The path brings its own slash, so a base ending in one would give "//terms.html"; the
    // privacy page is joined the same way.
    return base + QStringLiteral("/terms.html");
}

QString privacyPolicyUrl(const QString &base)
{
    return base + QStringLiteral("/privacy.html");
}

void openTermsOfUse()
{
    core::openExternalUrl(termsOfUseUrl(webBase()));
}

void openPrivacyPolicy()
{
    core::openExternalUrl(privacyPolicyUrl(webBase()));
}

}  // namespace velmarine::accounts

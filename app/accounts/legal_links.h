#pragma once

#include <QString>

namespace velmarine::accounts {

// The product's web pages: the base address of its site (a build setting)
// followed by the page.
QString termsOfUseUrl(const QString &webBase);
QString privacyPolicyUrl(const QString &webBase);

// The settings rows "Terms of Use" and "Privacy Policy": open the page in the
// browser; a failure to open is silent.
void openTermsOfUse();
void openPrivacyPolicy();

}  // namespace velmarine::accounts

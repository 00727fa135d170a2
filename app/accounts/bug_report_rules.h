#pragma once

#include <QString>

#include <optional>

namespace velmarine::accounts {

// What a bug report says about the app it comes from.
inline const QString kBugReportAppVersion = QStringLiteral("1.0.5");
inline const QString kBugReportPlatformName = QStringLiteral("Linux");
// The "app" member of the report.
inline const QString kBugReportAppName = QStringLiteral("linux");

inline constexpr int kMinDescriptionLength = 10;
inline constexpr int kMaxDescriptionLength = 2000;
inline constexpr int kMaxSystemTextLength = 200;

// Length in characters (code points), as the edge service counts them, so an
// emoji counts once whatever its encoding.
int textLength(const QString &text);
// The text cut to at most `length` characters, never inside a character.
QString cutText(const QString &text, int length);

// The operating system's name and kernel version, cut to 200 characters.
QString systemVersionText();
// The same from given parts, for tests.
QString systemVersionText(const QString &productName, const QString &kernelVersion);

// The empty text, or an address of the form name@host.domain without white space.
bool looksLikeEmail(const QString &email);
// Why the report cannot go as typed (both texts trimmed), or none.
std::optional<QString> bugReportInputError(const QString &description, const QString &email);

// The note under the fields: what goes with the report.
QString bugReportNote();
// The mail fallback: mailto:<support>?subject=...&body=<the trimmed description>.
QString bugReportMailUri(const QString &description, const QString &supportAddress);
QString bugReportMailUri(const QString &description);

}  // namespace velmarine::accounts

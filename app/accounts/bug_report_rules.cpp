/*
 * Holds the text rules of a bug report: how long a text is, what input is accepted, and the
 * strings built from app and system data. Lengths and cuts share one definition of a character, a
 * surrogate pair or any other single UTF-16 unit, so a text cut to a limit never measures longer
 * than that limit. The functions keep no state apart from one constant pattern, and those that
 * take every input as an argument give the same answer for the same arguments.
 */
#include "app/accounts/bug_report_rules.h"

#include <QRegularExpression>
#include <QSysInfo>

#include "app/core/external_links.h"
#include "build_settings.h"

namespace velmarine::accounts {

int textLength(const QString &text)
{
    // QString::size() counts UTF-16 units, where an emoji outside the basic plane takes two. For
    // "a", such an emoji and "b", size() is 4 and the result is 3. A surrogate without its partner
    // counts as one.
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++length;
    }
    return length;
}

QString cutText(const QString &text, int length)
{
    // Steps exactly as textLength does, so both agree on every text. With "a", an emoji and "b"
    // cut to 2, i goes 0, 1, 3 and left(3) keeps the whole pair. A text that is short enough comes
    // back whole, and a length of zero or less gives an empty text.
    int count = 0;
    qsizetype i = 0;
    while (i < text.size() && count < length) {
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        ++count;
    }
    return text.left(i);
}

QString systemVersionText()
{
    return systemVersionText(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

QString systemVersionText(const QString &productName, const QString &kernelVersion)
{
    // Either part may be missing: product "P" and kernel "K" give "P, Linux K", no product gives
    // "Linux K", and no kernel gives "P".
    QString text = productName.trimmed();
    if (!kernelVersion.trimmed().isEmpty())
        text += (text.isEmpty() ? QStringLiteral("Linux ") : QStringLiteral(", Linux ")) + kernelVersion.trimmed();
    return cutText(text, kMaxSystemTextLength);
}

bool looksLikeEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(email).hasMatch();
}

std::optional<QString> bugReportInputError(const QString &description, const QString &email)
{
    // The description is checked first, so one message is given even when both texts are wrong.
    // Five emoji fill ten UTF-16 units but count as 5 and are refused. The "10" in the message is
    // plain text and has to follow kMinDescriptionLength by hand.
    if (textLength(description.trimmed()) < kMinDescriptionLength)
        return QStringLiteral("Please describe the problem in at least 10 characters.");
    const QString address = email.trimmed();
    // An empty address is allowed and must be let through before the pattern, which needs
    // characters around the @.
    if (!address.isEmpty() && !looksLikeEmail(address))
        return QStringLiteral("That email address does not look right. You can also leave it empty.");
    return std::nullopt;
}

QString bugReportNote()
{
    // This tells the user what leaves the machine, so it has to stay in step with the members
    // written by BugReportSender::requestBody.
    return QStringLiteral("Sent with your report: Velmarine ") + kBugReportAppVersion + QStringLiteral(", ")
        + kBugReportPlatformName
        + QStringLiteral(" and the system version. No recordings, scripts, room codes or logs are attached.");
}

QString bugReportMailUri(const QString &description, const QString &supportAddress)
{
    // With the current constants the subject reads "Velmarine bug report (Linux 1.0.5)". Subject
    // and body are encoded because a raw & or # in the description would end the body early; the
    // address is inserted as given.
    const QString subject = QStringLiteral("Velmarine bug report (") + kBugReportPlatformName + QLatin1Char(' ')
        + kBugReportAppVersion + QLatin1Char(')');
    return QStringLiteral("mailto:") + supportAddress + QStringLiteral("?subject=") + core::encodeUriComponent(subject)
        + QStringLiteral("&body=") + core::encodeUriComponent(description.trimmed());
}

QString bugReportMailUri(const QString &description)
{
    return bugReportMailUri(description, QString::fromUtf8(build_settings::kSupportAddress));
}

}  // namespace velmarine::accounts

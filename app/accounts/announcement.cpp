/*
 * Turns one JSON object into an Announcement and derives the texts and icon names shown for it.
 * The parsing helpers throw on a value they refuse, so fromJson either returns a finished value or
 * lets the exception reach its caller. The display functions read that value alone, and the test
 * for a video link chooses between the two default labels and icons.
 */
#include "app/accounts/announcement.h"

#include <QJsonValue>

#include <array>
#include <cmath>

namespace velmarine::accounts {

namespace {

// The widest time a date of the web can hold, either side of the epoch.
constexpr double kMaxEpochMs = 8.64e15;

QString textMember(const QJsonObject &json, const QString &name)
{
    const QJsonValue value = json.value(name);
    if (value.isUndefined() || value.isNull())
        return {};
    // Refused here because toString() would quietly turn a number or an object into an empty text.
    if (!value.isString())
        throw AnnouncementFormatError(QStringLiteral("\"%1\" is not a string").arg(name).toStdString());
    return value.toString();
}

std::optional<QDateTime> timeMember(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("createdAt"));
    // A missing, null or non-numeric time leaves the item without a date and does not refuse it.
    if (!value.isDouble())
        return std::nullopt;
    // Rounds toward zero: 1500.9 becomes 1500 and -1500.9 becomes -1500.
    const double ms = std::trunc(value.toDouble());
    // Checked before the cast: a double beyond the range has no integer value.
    if (!(std::abs(ms) <= kMaxEpochMs))
        throw AnnouncementFormatError("\"createdAt\" is out of range");
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::LocalTime);
}

}  // namespace

Announcement Announcement::fromJson(const QJsonObject &json)
{
    Announcement a;
    a.id = textMember(json, QStringLiteral("id"));
    a.title = textMember(json, QStringLiteral("title"));
    a.body = textMember(json, QStringLiteral("body"));
    a.linkUrl = textMember(json, QStringLiteral("linkUrl"));
    a.linkLabel = textMember(json, QStringLiteral("linkLabel"));
    a.createdAt = timeMember(json);
    return a;
}

QString Announcement::linkButtonLabel() const
{
    if (!linkLabel.isEmpty())
        return linkLabel;
    return isVideoLink() ? QStringLiteral("Watch video") : QStringLiteral("Open link");
}

QString announcementDateText(const std::optional<QDateTime> &date)
{
    if (!date)
        return {};
    static const std::array<const char *, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // month() counts from 1 and the array from 0, so March, month 3, reads kMonths[2].
    const QDate day = date->toLocalTime().date();
    return QStringLiteral("%1 %2, %3").arg(QLatin1String(kMonths[day.month() - 1])).arg(day.day()).arg(day.year());
}

QString announcementIconName(const Announcement &announcement)
{
    return announcement.isVideoLink() ? QStringLiteral("play_circle") : QStringLiteral("campaign");
}

QString announcementLinkIconName(const Announcement &announcement)
{
    return announcement.isVideoLink() ? QStringLiteral("play_circle") : QStringLiteral("open_in_new");
}

}  // namespace velmarine::accounts

#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace velmarine::accounts {

// An answer of the announcements service that the app refuses as a whole.
class AnnouncementFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One announcement of the edge service; never changed once made.
struct Announcement
{
    QString id;
    QString title;
    QString body;
    QString linkUrl;
    QString linkLabel;
    std::optional<QDateTime> createdAt;  // local time

    // The text members are strings or absent/null (then empty); "createdAt" is a
    // number of ms since the epoch (its fraction dropped) or gives none. A text
    // member of another type, or a time beyond 8.64e15 ms either side of the
    // epoch, throws AnnouncementFormatError: one bad item refuses the answer.
    static Announcement fromJson(const QJsonObject &json);

    // The link is a video (a triangle in a circle instead of a megaphone, "Watch video").
    bool isVideoLink() const { return linkUrl.contains(QStringLiteral("youtu")); }
    // Only such links get a button.
    bool hasSecureLink() const { return linkUrl.startsWith(QStringLiteral("https://")); }
    // The link button's label: the given one, else by the kind of link.
    QString linkButtonLabel() const;

    bool operator==(const Announcement &other) const = default;
};

// "Mar 5, 2025" in the local date, with English month names whatever the
// locale; empty for none.
QString announcementDateText(const std::optional<QDateTime> &date);

// Icon names of the announcements' rows and buttons.
QString announcementIconName(const Announcement &announcement);
QString announcementLinkIconName(const Announcement &announcement);

}  // namespace velmarine::accounts

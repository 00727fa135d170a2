#pragma once

#include <QString>

class QWidget;

namespace velmarine::ui {
class AppDialog;
}

namespace velmarine::accounts {

struct Announcement;
class AnnouncementFeed;

// Marks the announcement seen (not awaited) and shows it in a dialog: its
// title, date and body as plain text, "Close", and for an https link a button
// that opens it and leaves the dialog open.
ui::AppDialog *openAnnouncement(const QWidget *context, AnnouncementFeed &feed, const Announcement &announcement);

// Opens the link in the browser when it parses and its scheme is exactly
// "https"; anything else does nothing. Whether it asked the desktop to open it.
bool openAnnouncementLink(const QString &link);

}  // namespace velmarine::accounts

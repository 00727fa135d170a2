#pragma once

#include "app/accounts/announcement.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::accounts {

// One announcement in the news sheet: its icon in `accent` (a video symbol
// for a video link, else a megaphone), the title above the date, and a dot
// while it is unread.
class AnnouncementRow final : public ui::TapControl
{
    Q_OBJECT

public:
    AnnouncementRow(Announcement announcement, bool unread, QWidget *parent = nullptr);

    const Announcement &announcement() const { return m_announcement; }
    bool showsDot() const { return m_unread; }
    QString dateText() const { return m_date; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Announcement m_announcement;
    QString m_date;
    bool m_unread;
};

}  // namespace velmarine::accounts

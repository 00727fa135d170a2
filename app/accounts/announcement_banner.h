#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace velmarine::ui {
class AppButton;
class GlassPanel;
}  // namespace velmarine::ui

namespace velmarine::accounts {

class AnnouncementFeed;

// The "What's new" banner under the studio's top bar: while announcements are
// unread, a glass card with the count and the first unread title, "View" and
// "Dismiss"; otherwise it takes no space. Follows the feed.
class WhatsNewBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit WhatsNewBanner(AnnouncementFeed &feed, QWidget *parent = nullptr);

    QString headerText() const;
    QString titleText() const;
    ui::AppButton *viewButton() const { return m_view; }
    QAbstractButton *dismissButton() const { return m_dismiss; }
    QWidget *card() const;

    // Opens the first unread announcement (a tap on the card or "View").
    void openFirstUnread();
    // Marks every unread announcement seen.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QPointer<AnnouncementFeed> m_feed;
    ui::GlassPanel *m_panel;
    QLabel *m_header;
    QWidget *m_title;  // one line, cut with an ellipsis
    ui::AppButton *m_view;
    QAbstractButton *m_dismiss;
};

// "What's new" for one unread announcement, else "What's new  ·  N updates".
QString whatsNewHeader(int unreadCount);

}  // namespace velmarine::accounts

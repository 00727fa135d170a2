#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmarine::ui {
class BottomSheet;
}

namespace velmarine::accounts {

class AnnouncementFeed;
class AnnouncementRow;

// The body of the "News & updates" sheet: the heading, then one row per
// announcement (a tap opens it) or "Nothing new yet. Check back soon.".
// Rebuilt whenever the feed notifies.
class AnnouncementNewsSheet final : public QWidget
{
    Q_OBJECT

public:
    explicit AnnouncementNewsSheet(AnnouncementFeed &feed, QWidget *parent = nullptr);

    const QList<AnnouncementRow *> &rows() const { return m_rows; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QPointer<AnnouncementFeed> m_feed;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_empty;
    QList<AnnouncementRow *> m_rows;
};

// The settings row "News & updates", run once the settings sheet has closed:
// starts a fetch (not awaited) and shows the draggable sheet with what is
// loaded now; the sheet follows the feed as the fetch ends.
ui::BottomSheet *openNewsSheet(const QWidget *context, AnnouncementFeed &feed);

}  // namespace velmarine::accounts

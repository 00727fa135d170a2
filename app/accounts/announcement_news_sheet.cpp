/*
 * Lists the feed's announcements as clickable rows in a sheet and keeps them in step with the
 * feed. openNewsSheet starts a fetch and opens the sheet with the items already loaded; when the
 * feed signals a change, rebuild replaces all the rows. A click on a row opens its announcement,
 * which marks it seen, which makes the feed signal and brings the list back without that row's
 * dot. Rows are not updated in place.
 */
#include "app/accounts/announcement_news_sheet.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/accounts/announcement_dialog.h"
#include "app/accounts/announcement_feed.h"
#include "app/accounts/announcement_row.h"
#include "app/accounts/announcement_style.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

namespace style = announcement_style;

AnnouncementNewsSheet::AnnouncementNewsSheet(AnnouncementFeed &feed, QWidget *parent)
    : QWidget(parent)
    , m_feed(&feed)
    , m_rowsLayout(new QVBoxLayout)
    , m_empty(new QLabel(QStringLiteral("Nothing new yet. Check back soon.")))
{
    setObjectName(QStringLiteral("newsSheet"));
    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the handle that paintEvent draws at kSheetPaddingTop, plus a
    // gap of 12: a padding of 8 and a handle of 4 would give 24.
    layout->setContentsMargins(style::kSheetPaddingH, style::kSheetPaddingTop + style::kHandleHeight + 12,
                               style::kSheetPaddingH, style::kSheetPaddingBottom);
    layout->setSpacing(12);
    auto *heading = new QLabel(QStringLiteral("News & updates"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ui::appFont(style::kHeadingFont, style::kHeadingWeight));
    heading->setForegroundRole(QPalette::WindowText);
    layout->addWidget(heading);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(ui::appFont(style::kEmptyFont));
    m_empty->setForegroundRole(QPalette::Mid);  // mutedText
    layout->addWidget(m_empty);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    layout->addLayout(m_rowsLayout);
    // Takes the spare height, so the rows stay at the top of a tall sheet.
    layout->addStretch(1);
    connect(&feed, &AnnouncementFeed::changed, this, &AnnouncementNewsSheet::rebuild);
    rebuild();
}

void AnnouncementNewsSheet::rebuild()
{
    // Later, not now: the row whose tap marked its announcement seen is still
    // inside its click handler.
    for (AnnouncementRow *row : std::as_const(m_rows)) {
        // Deletion waits for the event loop. Until then the old row must leave the layout and be
        // hidden, or it would stand beside the new ones.
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // Dropped now, because these pointers dangle once the deferred deletion has run.
    m_rows.clear();
    if (!m_feed)
        return;
    const QList<Announcement> &items = m_feed->items();
    // The label shows before the first successful fetch as well as after one that brought no
    // items.
    m_empty->setVisible(items.isEmpty());
    for (const Announcement &announcement : items) {
        // The unread state is fixed when the row is made; a change reaches the screen through the
        // next rebuild.
        auto *row = new AnnouncementRow(announcement, !m_feed->isSeen(announcement.id));
        // The handler captures the announcement by value, so it does not depend on the feed's
        // list, which a fetch may replace while the row exists.
        connect(row, &QAbstractButton::clicked, this, [this, announcement] {
            if (m_feed)
                openAnnouncement(this, *m_feed, announcement);
        });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
}

void AnnouncementNewsSheet::paintEvent(QPaintEvent *)
{
    // The drag handle; the sheet paints the surface.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withOpacity(ui::AppPalette::of(this).mutedText, 0.5));
    // Centred across the sheet: a width of 400 and a handle of 40 would put its left edge at 180.
    const QRectF handle((width() - style::kHandleWidth) / 2.0, style::kSheetPaddingTop, style::kHandleWidth,
                        style::kHandleHeight);
    painter.drawRoundedRect(handle, 2, 2);
}

ui::BottomSheet *openNewsSheet(const QWidget *context, AnnouncementFeed &feed)
{
    // Started before the sheet is built: a QCoro task runs at once up to its first wait, so the
    // stored seen ids are merged by the time the rows ask for their unread state.
    util::startDetached(feed.fetch(), QStringLiteral("Fetching announcements"));
    ui::SheetOptions options;
    options.background = ui::AppPalette::of(context).isDark ? style::kSurfaceDark : style::kSurfaceLight;
    options.extent = ui::SheetOptions::Extent{style::kSheetInitial, style::kSheetMin, style::kSheetMax};
    return ui::BottomSheet::open(context, new AnnouncementNewsSheet(feed), options);
}

}  // namespace velmarine::accounts

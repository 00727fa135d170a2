/*
 * Paints one announcement as a clickable row: an icon on the left, the title with an optional date
 * below it, and a dot on the right while unread. What it shows is fixed at construction, so a new
 * state needs a new row. Painting works inward from both edges, and the texts get the width that
 * is left.
 */
#include "app/accounts/announcement_row.h"

#include <QPainter>

#include "app/accounts/announcement_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::accounts {

namespace style = announcement_style;

// The date text is made from m_announcement because the parameter has been moved from by then.
// This needs m_announcement to be declared before m_date.
AnnouncementRow::AnnouncementRow(Announcement announcement, bool unread, QWidget *parent)
    : TapControl(parent)
    , m_announcement(std::move(announcement))
    , m_date(announcementDateText(m_announcement.createdAt))
    , m_unread(unread)
{
    setText(m_announcement.title);
    setAccessibleName(m_announcement.title);
    // The layout may stretch the row in width, but its height stays that of sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AnnouncementRow::sizeHint() const
{
    return {240, style::kRowHeight};
}

void AnnouncementRow::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted first, so that the icon and the texts lie on top of it.
    paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, QRectF(rect()), 12);
    const double iconTop = (height() - style::kRowIcon) / 2.0;
    ui::paintMaterialIcon(painter, QRectF(style::kRowPaddingH, iconTop, style::kRowIcon, style::kRowIcon),
                          announcementIconName(m_announcement), palette.accent);

    // Right edge of the texts. With a width of 300, padding 12, dot 8 and gap 10, an unread row
    // has its dot at 280 and its texts end at 270; a read row's run to 288.
    double right = width() - style::kRowPaddingH;
    if (m_unread) {
        right -= style::kDot;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawEllipse(QRectF(right, (height() - style::kDot) / 2.0, style::kDot, style::kDot));
        right -= style::kRowGap;
    }
    const double left = style::kRowPaddingH + style::kRowIcon + style::kRowGap;
    // A very narrow row would give a negative width, so it stops at 0.
    const double textWidth = std::max(0.0, right - left);
    const QFont titleFont = ui::appFont(style::kRowTitleFont, style::kRowTitleWeight);
    const QFont dateFont = ui::appFont(style::kRowDateFont);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF dateMetrics(dateFont);
    // Height of title and date together, centred as one block. A title of 20 and a date of 16 make
    // 38, so a row of 56 starts the title at 9 and the date at 31. Without a date the title is
    // centred alone.
    const double block = titleMetrics.height() + (m_date.isEmpty() ? 0 : 2 + dateMetrics.height());
    double y = (height() - block) / 2.0;
    painter.setFont(titleFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_announcement.title, Qt::ElideRight, textWidth));
    if (!m_date.isEmpty()) {
        y += titleMetrics.height() + 2;
        painter.setFont(dateFont);
        painter.setPen(palette.mutedText);
        painter.drawText(QRectF(left, y, textWidth, dateMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_date);
    }
}

}  // namespace velmarine::accounts

/*
 * Measures and paints one settings row: an optional icon, a title, an optional subtitle and an
 * optional dot at the end. Painting works from the outside in: paintEvent takes the dot's space
 * off the right edge, then paintSettingsRowText takes the icon's off the left and centres the
 * texts vertically in what remains. The setters skip equal values and otherwise schedule a
 * repaint; the row's height depends only on whether a subtitle exists.
 */
#include "app/settings/settings_row.h"

#include <QPainter>

#include "app/settings/settings_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::settings {

namespace style = settings_style;

int settingsRowHeight(const SettingsRowText &text)
{
    return text.subtitle.isEmpty() ? style::kRowHeight : style::kRowTallHeight;
}

void paintSettingsRowText(QPainter &painter, const QWidget &row, const SettingsRowText &text, double right)
{
    const ui::AppPalette palette = ui::AppPalette::of(&row);
    double left = style::kRowPaddingH;
    if (!text.iconName.isEmpty()) {
        const double top = (row.height() - style::kRowIcon) / 2.0;
        ui::paintMaterialIcon(painter, QRectF(left, top, style::kRowIcon, style::kRowIcon), text.iconName,
                              text.iconColor.value_or(palette.accent));
        left += style::kRowIcon + style::kRowGap;
    }
    // A row narrower than its icon and dot would give a negative width, so it stops at 0.
    const double width = std::max(0.0, right - left);
    const QFont titleFont = ui::appFont(style::kRowTitleFont, style::kRowTitleWeight);
    const QFont subtitleFont = ui::appFont(style::kRowSubtitleFont);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // The subtitle may take two lines; the title one.
    const QRectF subtitleBounds = text.subtitle.isEmpty()
        ? QRectF()
        : subtitleMetrics.boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, text.subtitle);
    const double block = titleMetrics.height() + (text.subtitle.isEmpty() ? 0 : 2 + subtitleBounds.height());
    // Centres title and subtitle as one block: in a row 72 high, a title of 20 and a subtitle of
    // 34 make 20 + 2 + 34 = 56, so y starts at 8.
    double y = (row.height() - block) / 2.0;
    painter.setFont(titleFont);
    painter.setPen(text.titleColor.value_or(palette.text));
    painter.drawText(QRectF(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text.title, Qt::ElideRight, width));
    if (!text.subtitle.isEmpty()) {
        y += titleMetrics.height() + 2;
        painter.setFont(subtitleFont);
        painter.setPen(palette.mutedText);
        painter.drawText(QRectF(left, y, width, subtitleBounds.height()), Qt::AlignLeft | Qt::TextWordWrap,
                         text.subtitle);
    }
}

SettingsRow::SettingsRow(SettingsRowText text, QWidget *parent)
    : TapControl(parent)
    , m_text(std::move(text))
{
    // The visible text is painted from m_text; the button text and the accessible name are copies
    // that setTitle must keep in step.
    setText(m_text.title);
    setAccessibleName(m_text.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsRow::setTitle(const QString &title)
{
    if (title == m_text.title)
        return;
    m_text.title = title;
    setText(title);
    setAccessibleName(title);
    update();
}

void SettingsRow::setSubtitle(const QString &subtitle)
{
    if (subtitle == m_text.subtitle)
        return;
    // Going from no subtitle to "Signed in" or back changes the height, so the layout must ask
    // sizeHint again; one text for another needs just a repaint.
    const bool heightChanges = subtitle.isEmpty() != m_text.subtitle.isEmpty();
    m_text.subtitle = subtitle;
    if (heightChanges)
        updateGeometry();
    update();
}

void SettingsRow::setDot(bool dot)
{
    if (dot == m_dot)
        return;
    m_dot = dot;
    update();
}

QSize SettingsRow::sizeHint() const
{
    return {240, settingsRowHeight(m_text)};
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted first, so the dot and the texts lie over it.
    paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, QRectF(rect()), 12);
    double right = width() - style::kRowPaddingH;
    if (m_dot) {
        // right becomes the dot's left edge, then moves on by the gap to where the text must end.
        right -= style::kDot;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        painter.drawEllipse(QRectF(right, (height() - style::kDot) / 2.0, style::kDot, style::kDot));
        right -= style::kRowGap;
    }
    paintSettingsRowText(painter, *this, m_text, right);
}

}  // namespace velmarine::settings

/*
 * Paints a settings row with a switch and reports taps on it. A tap only asks the callback for the
 * opposite value; the row keeps showing the old one until setOn() stores the new state and
 * repaints. Painting reads that stored state, so the screen follows the caller's answer and not
 * the tap.
 */
#include "app/settings/settings_switch_row.h"

#include <QPainter>

#include "app/settings/settings_style.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::settings {

namespace style = settings_style;

SettingsSwitchRow::SettingsSwitchRow(SettingsRowText text, std::function<void(bool)> onChanged, QWidget *parent)
    : TapControl(parent)
    , m_text(std::move(text))
    , m_onChanged(std::move(onChanged))
{
    setText(m_text.title);
    setAccessibleName(m_text.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The model answers with its own value through setOn().
        if (m_onChanged)
            m_onChanged(!m_on);
    });
}

void SettingsSwitchRow::setOn(bool on)
{
    // An unchanged value costs no repaint, so a refresh can call this every time.
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QSize SettingsSwitchRow::sizeHint() const
{
    return {240, settingsRowHeight(m_text)};
}

void SettingsSwitchRow::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, QRectF(rect()), 12);
    // The switch: a pill track, the thumb at the right while on.
    const QRectF track(width() - style::kRowPaddingH - style::kSwitchWidth, (height() - style::kSwitchHeight) / 2.0,
                       style::kSwitchWidth, style::kSwitchHeight);
    // In a row 240 wide and 56 high the track spans x 184 to 236 and y 12 to 44, so the radius is
    // 16.
    const double radius = track.height() / 2;
    painter.setPen(m_on ? Qt::NoPen : QPen(palette.mutedText, 2.0));
    painter.setBrush(m_on ? palette.accent : palette.surface);
    // Inset by 1 so that the outline, 2 wide while off, stays inside the track; the radius shrinks
    // with it.
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    // The thumb is 24 across while on and 18 while off, centred 16 from its end of the track.
    const double thumb = m_on ? track.height() - 8 : track.height() - 14;
    const double centerX = m_on ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? (palette.isDark ? QColor(0xFF0C0E14) : QColor(Qt::white)) : palette.mutedText);
    painter.drawEllipse(QPointF(centerX, track.center().y()), thumb / 2, thumb / 2);

    paintSettingsRowText(painter, *this, m_text, track.left() - style::kRowGap);
}

}  // namespace velmarine::settings

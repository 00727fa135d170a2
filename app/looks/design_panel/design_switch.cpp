/*
 * Paints a two-state pill from m_on and turns a click into a signal carrying the opposite value.
 * The click leaves m_on alone; only setOn moves it, so the owner has to answer the signal for the
 * picture to change.
 */
#include "app/looks/design_panel/design_switch.h"

#include <QPainter>

#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

namespace style = design_panel_style;

DesignSwitch::DesignSwitch(QWidget *parent)
    : TapControl(parent)
{
    // The state lives in m_on alone, so the button base must not toggle a checked state of its own
    // on a click.
    setCheckable(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { emit flipRequested(!m_on); });
}

void DesignSwitch::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    update();
}

QSize DesignSwitch::sizeHint() const
{
    return {style::kSwitchWidth, style::kSwitchHeight};
}

void DesignSwitch::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, track, radius);
    // A 2 pixel pen runs half inside and half outside its path, so the extra inset of 1 keeps the
    // off outline within the track.
    painter.setPen(m_on ? Qt::NoPen : QPen(palette.mutedText, 2.0));
    painter.setBrush(m_on ? palette.accent : palette.surface);
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    // The thumb grows when on: in a track 28 high it is 20 across when on and 16 when off.
    const double thumb = m_on ? track.height() - 8 : track.height() - 12;
    const double centerX = m_on ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? (palette.isDark ? QColor(0xFF0C0E14) : QColor(Qt::white)) : palette.mutedText);
    painter.drawEllipse(QPointF(centerX, track.center().y()), thumb / 2, thumb / 2);
}

}  // namespace velmarine::looks

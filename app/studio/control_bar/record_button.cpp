/*
 * Paints a round button in layers, from the glow at the back to the symbol in front, with a single
 * recording flag deciding the glow's strength and the symbol. setRecording() changes that flag and
 * schedules a repaint; paintEvent() then reads it. discRect() is the shared geometry: painting and
 * the focus ring both derive from it, while sizeHint() reserves the room the glow needs around it.
 */
#include "app/studio/control_bar/record_button.h"

#include <QPainter>
#include <QRadialGradient>

#include "app/studio/control_bar/control_bar_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::studio {

namespace style = control_bar_style;

RecordButton::RecordButton(QWidget *parent)
    : ui::TapControl(parent)
{
    setObjectName(QStringLiteral("recordButton"));
    setAccessibleName(QStringLiteral("Record"));
    // Fixed in both directions, so layouts keep to sizeHint() and the glow keeps its margin.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RecordButton::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    // The name tells what the next press does, so it has to change together with the flag.
    setAccessibleName(recording ? QStringLiteral("Stop recording") : QStringLiteral("Record"));
    update();
}

QRectF RecordButton::discRect() const
{
    // Centred on the actual size, not the hinted one: a width of 100 with a diameter of 60 would
    // put the left edge at 20.
    const double d = style::kRecordDiameter;
    return QRectF(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
}

QSize RecordButton::sizeHint() const
{
    const int side = style::kRecordDiameter + 2 * style::kRecordGlowMargin;
    return {side, side};
}

void RecordButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = discRect();
    const QPointF centre = disc.center();
    const double radius = disc.width() / 2;

    // The glow: red fading out from the disc's rim to the widget's edge.
    const double glowRadius = radius + style::kRecordGlowMargin;
    QColor glow = style::kRecordDeep;
    glow.setAlpha(m_recording ? style::kRecordGlowAlphaRecording : style::kRecordGlowAlphaIdle);
    QRadialGradient halo(centre, glowRadius);
    // Gradient stops are fractions of glowRadius, so the rim has to be converted: a radius of 40
    // with a margin of 10 gives 0.8. Inside that stop the colour stays constant, and the disc
    // covers it.
    halo.setColorAt(radius / glowRadius, glow);
    halo.setColorAt(1.0, QColor(glow.red(), glow.green(), glow.blue(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(centre, glowRadius, glowRadius);

    QRadialGradient fill(centre, radius);
    fill.setColorAt(0.0, style::kRecordLight);
    fill.setColorAt(1.0, style::kRecordDeep);
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::white, style::kRecordBorder));
    // A pen is centred on its outline, so half the border's width is taken off each side to keep
    // the stroke within the disc; a border of 4 needs an inset of 2.
    const double inset = style::kRecordBorder / 2;
    painter.drawEllipse(disc.adjusted(inset, inset, -inset, -inset));
    // No layer means nothing extra to draw. It uses the full disc, so it also covers the border,
    // and it comes before the symbol so that the symbol stays on top.
    if (const auto layer = stateLayer(Qt::white, style::kHoverOverlay, style::kPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawEllipse(disc);
    }

    if (m_recording) {
        const double side = style::kStopSide;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side)), style::kStopRadius,
                                style::kStopRadius);
    } else {
        painter.setFont(ui::appFont(style::kRecordFont, style::kRecordWeight));
        painter.setPen(Qt::white);
        painter.drawText(disc, Qt::AlignCenter, QStringLiteral("REC"));
    }
}

QPainterPath RecordButton::focusShape() const
{
    // Just outside the white rim, inside the glow's room.
    QPainterPath path;
    path.addEllipse(
        discRect().adjusted(-style::kFocusRingGap, -style::kFocusRingGap, style::kFocusRingGap, style::kFocusRingGap));
    return path;
}

}  // namespace velmarine::studio

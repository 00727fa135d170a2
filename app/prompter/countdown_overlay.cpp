/*
 * Draws the seconds left above a caption on a translucent rounded veil and keeps presses from
 * reaching what lies below. The widget runs no timer: its owner pushes each value through
 * setSeconds, which schedules the repaint that shows it.
 */
#include "app/prompter/countdown_overlay.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "app/prompter/prompter_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::prompter {

namespace style = prompter_style;

CountdownOverlay::CountdownOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("countdownOverlay"));
}

void CountdownOverlay::setSeconds(int seconds)
{
    // A repeated value costs no repaint.
    if (m_seconds == seconds)
        return;
    m_seconds = seconds;
    update();
}

void CountdownOverlay::mousePressEvent(QMouseEvent *event)
{
    // An accepted press stops here; an ignored one would go on to the parent widget.
    event->accept();
}

void CountdownOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::kCountdownFill);
    painter.drawRoundedRect(QRectF(rect()), style::kCountdownRadius, style::kCountdownRadius);

    const QFont number = ui::appFont(style::kCountdownFont, style::kCountdownWeight);
    const QFont caption = ui::appFont(style::kGetReadyFont, style::kGetReadyWeight);
    const double numberHeight = QFontMetricsF(number).height();
    const double captionHeight = QFontMetricsF(caption).height();
    // Centres both lines as one block: in a height of 200, lines of 80 and 20 start at 50 and 130.
    const double top = (height() - numberHeight - captionHeight) / 2;
    painter.setPen(Qt::white);
    painter.setFont(number);
    painter.drawText(QRectF(0, top, width(), numberHeight), Qt::AlignCenter, QString::number(m_seconds));
    painter.setFont(caption);
    painter.drawText(QRectF(0, top + numberHeight, width(), captionHeight), Qt::AlignCenter,
                     QStringLiteral("Get ready\u2026"));
}

}  // namespace velmarine::prompter

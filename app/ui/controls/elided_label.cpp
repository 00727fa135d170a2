/*
 * Shows one line of text cut to the current width, and recomputes the tooltip whenever text, font
 * or width changes.
 */
#include "app/ui/controls/elided_label.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace velmarine::ui {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
{
    // Ignored lets the layout choose the width, so a long text cannot widen the parent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Has to be stored before the calls below, which read it for the tooltip and the size hint.
    m_text = text;
    setAccessibleName(text);
    updateToolTip();
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, width());
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up, so a fraction of a pixel does not cut a text that has its full hinted width.
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent *)
{
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateToolTip();
        // A new font changes the fixed height, so the layout has to ask again.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::updateToolTip()
{
    // Only a cut text needs its whole self on hover.
    setToolTip(shownText() == m_text ? QString() : m_text);
}

}  // namespace velmarine::ui

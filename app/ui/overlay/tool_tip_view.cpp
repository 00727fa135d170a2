/*
 * Shows one tip for one watched control until a timeout, certain events on the control or its
 * destruction ends it. showFor() attaches to the control through watch(), stores the text, places
 * the tip and starts the timer; hideTip() is the shared way out and detaches again. place() and
 * eventFilter() both depend on m_control, so watch() has to run before place().
 */
#include "app/ui/overlay/tool_tip_view.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/ui/overlay/overlay_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

namespace style = overlay_style;

ToolTipView::ToolTipView(QWidget *content)
    : QWidget(content)
{
    setObjectName(QStringLiteral("toolTip"));
    // The pointer acts on whatever lies beneath, so a tip that covers its control does not cause a
    // Leave that would hide it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(appFont(style::kToolTipTextSize, style::kToolTipWeight));
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(style::kToolTipShownFor);
    connect(&m_hideTimer, &QTimer::timeout, this, &ToolTipView::hideTip);
    hide();
}

void ToolTipView::showFor(QWidget *control, const QString &text)
{
    if (!control || text.isEmpty()) {
        hideTip();
        return;
    }
    watch(control);
    if (text != m_text) {
        m_text = text;
        setAccessibleName(text);
        update();
    }
    place();
    show();
    raise();
    // Restarts a running timer, so a repeated call shows the tip for the full time again.
    m_hideTimer.start();
}

void ToolTipView::hideTip()
{
    m_hideTimer.stop();
    watch(nullptr);
    hide();
}

void ToolTipView::watch(QWidget *control)
{
    // Also taken when the control is destroyed: Qt clears the QPointer before it emits destroyed,
    // and the connection ends with its sender.
    if (m_control == control)
        return;
    if (m_control)
        m_control->removeEventFilter(this);
    // Otherwise the destruction of the former control would hide the tip of the new one.
    disconnect(m_controlGone);
    m_control = control;
    if (control) {
        control->installEventFilter(this);
        m_controlGone = connect(control, &QObject::destroyed, this, &ToolTipView::hideTip);
    }
}

QSize ToolTipView::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 2 * style::kToolTipPaddingH,
            int(std::ceil(metrics.height())) + 2 * style::kToolTipPaddingV};
}

void ToolTipView::place()
{
    QWidget *content = parentWidget();
    if (!content || !m_control)
        return;
    // Long text is limited to the content less a margin on each side; paintEvent() then elides it.
    const QSize size = sizeHint().boundedTo(content->size() - QSize(2, 2) * style::kMenuWindowMargin);
    const QRect anchor(m_control->mapTo(content, QPoint(0, 0)), m_control->size());
    int y = anchor.bottom() + 1 + style::kToolTipGap;
    // Too little room below, so the tip goes above the control; the clamp below covers the case
    // where neither side fits.
    if (y + size.height() > content->height() - style::kMenuWindowMargin)
        y = anchor.top() - style::kToolTipGap - size.height();
    // For a control at 100 with width 40, the integer centre is 119, so a tip 60 wide starts at
    // 89.
    const int x = anchor.center().x() - size.width() / 2;
    const int maxX = std::max(style::kMenuWindowMargin, content->width() - style::kMenuWindowMargin - size.width());
    const int maxY = std::max(style::kMenuWindowMargin, content->height() - style::kMenuWindowMargin - size.height());
    setGeometry(std::clamp(x, style::kMenuWindowMargin, maxX), std::clamp(y, style::kMenuWindowMargin, maxY),
                size.width(), size.height());
}

bool ToolTipView::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes: the event is passed on, so the press or key that hides the tip still reaches
    // the control.
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            hideTip();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToolTipView::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border, 1.0));
    painter.setBrush(palette.isDark ? style::kMenuSurfaceDark : style::kMenuSurfaceLight);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kToolTipRadius,
                            style::kToolTipRadius);
    painter.setPen(palette.text);
    painter.drawText(rect(), Qt::AlignCenter,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 2 * style::kToolTipPaddingH));
}

}  // namespace velmarine::ui

/*
 * Runs an overlay from push() to close() and handles input on its barrier. push() joins the host's
 * stack, lays out the panel and takes the focus; close() leaves the stack, gives the focus back
 * and delivers the result. m_open is true from construction and turns false once, which makes
 * later closes do nothing.
 */
#include "app/ui/overlay/overlay_route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_style.h"

namespace velmarine::ui {

// Can't call push() itself: layoutPanel() is still pure virtual here, so the subclass does it once
// its panel exists.
OverlayRoute::OverlayRoute(OverlayHost *host)
    : QWidget(host)
    , m_host(host)
{
    Q_ASSERT(host);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

OverlayRoute::~OverlayRoute()
{
    // Deleted without a close (its host went away): awaiting code still resumes.
    if (m_open) {
        m_open = false;
        if (m_host)
            m_host->removeRoute(this);
    }
    m_completion->complete({});
}

void OverlayRoute::push()
{
    m_focusBefore = QApplication::focusWidget();
    m_host->pushRoute(this);
    setGeometry(m_host->rect());
    // A hidden widget gets its resize event only when shown, so the panel is laid out by hand
    // first.
    layoutPanel();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void OverlayRoute::close(const QVariant &result)
{
    if (!m_open)
        return;
    // Cleared first, so a close() made from onClosing() or a handler of closed returns at once.
    m_open = false;
    onClosing();
    hide();
    // Must come before the focus goes back; while this route is on top, the host would pull the
    // focus into it again.
    m_host->removeRoute(this);
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_completion->complete(result);
    emit closed(result);
    deleteLater();
}

int OverlayRoute::wantedHeight(const QWidget *widget, int width)
{
    const int wanted = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // A widget without a size hint reports -1, which becomes its minimum height.
    return std::clamp(wanted, widget->minimumHeight(), widget->maximumHeight());
}

QColor OverlayRoute::barrierColor() const
{
    return overlay_style::kScrim;
}

void OverlayRoute::paintEvent(QPaintEvent *)
{
    const QColor colour = barrierColor();
    if (colour.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), colour);
}

void OverlayRoute::mousePressEvent(QMouseEvent *event)
{
    // The barrier takes every press that reaches it, so nothing beneath is hit.
    event->accept();
    if (!panelRect().contains(event->position().toPoint()) && m_barrierDismissible)
        close();
}

void OverlayRoute::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Taken even when the route can't be dismissed, so Escape doesn't travel on to the
        // parents.
        event->accept();
        if (m_barrierDismissible)
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayRoute::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

OverlayRoute *enclosingRoute(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (auto *route = qobject_cast<OverlayRoute *>(const_cast<QWidget *>(w)))
            return route;
    return nullptr;
}

void closeCurrentRoute(const QWidget *context)
{
    if (OverlayRoute *route = enclosingRoute(context); route && route->isOpen())
        route->close();
}

}  // namespace velmarine::ui

/*
 * Keeps the overlays of one window above its content and at its size. pushRoute() and
 * removeRoute() maintain m_routes, whose last entry is the top; a push shows the host and an empty
 * list hides it. The filter on the content keeps size and stacking in step, while the one on the
 * application replaces tooltips. The snack bar and tooltip views are siblings of the host, so they
 * can show while it is hidden.
 */
#include "app/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>

#include "app/ui/overlay/overlay_route.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "app/ui/overlay/snack_bar_view.h"
#include "app/ui/overlay/tool_tip_view.h"

namespace velmarine::ui {

// Members are initialised in the order of their declaration, so m_snackBars must stay declared
// before m_snackView, which is built on it.
OverlayHost::OverlayHost(QWidget *content, std::shared_ptr<util::MonotonicClock> clock)
    : QWidget(content)
    , m_content(content)
    , m_snackBars(new SnackBarQueue(std::move(clock), this))
    , m_snackView(new SnackBarView(m_snackBars, content))
    , m_toolTip(new ToolTipView(content))
{
    setObjectName(QStringLiteral("overlayHost"));
    hide();
    content->installEventFilter(this);
    // Tooltips of the content's controls show in the theme, not in the platform's box.
    qApp->installEventFilter(this);
    followContent();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInTopRoute(now); });
}

OverlayHost::~OverlayHost()
{
    // Routes are deleted while the host is whole: they unregister from it.
    const auto routes = m_routes;
    // Iterates over a copy, because an open route calls removeRoute() from its destructor and so
    // changes m_routes.
    qDeleteAll(routes);
    // The two views are children of the content and would outlive the host. If the content has
    // already deleted them, the pointers are null and delete does nothing.
    delete m_snackView;
    delete m_toolTip;
    if (m_content)
        m_content->removeEventFilter(this);
}

OverlayHost *OverlayHost::of(const QWidget *context)
{
    // Each step checks both cases: the widget is the host itself (context lies in an overlay), or
    // it has a host as a direct child (context lies in the content). The nearest host wins.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<OverlayHost *>(const_cast<QWidget *>(w)))
            return host;
        if (auto *host = w->findChild<OverlayHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

void OverlayHost::showSnackBar(SnackBar bar)
{
    m_snackBars->enqueue(std::move(bar));
}

void OverlayHost::keepSnackBarsAbove(QWidget *floor)
{
    if (m_snackFloor == floor)
        return;
    if (m_snackFloor)
        m_snackFloor->removeEventFilter(this);
    disconnect(m_snackFloorGone);
    m_snackFloor = floor;
    if (floor) {
        floor->installEventFilter(this);
        // By the time destroyed is emitted the QPointer is null, so the bars drop back to inset 0.
        m_snackFloorGone = connect(floor, &QObject::destroyed, this, &OverlayHost::placeSnackBarsOverFloor);
    }
    placeSnackBarsOverFloor();
}

void OverlayHost::placeSnackBarsOverFloor()
{
    if (!m_snackView)
        return;
    int inset = 0;
    // mapTo() needs the content to be an ancestor of the floor. With content 800 px high and the
    // floor's top at 720, the inset is 80.
    if (m_snackFloor && m_snackFloor->isVisible() && m_content->isAncestorOf(m_snackFloor))
        inset = m_content->height() - m_snackFloor->mapTo(m_content, QPoint(0, 0)).y();
    m_snackView->setBottomInset(inset);
}

SnackBarView &OverlayHost::snackBarView()
{
    return *m_snackView;
}

ToolTipView &OverlayHost::toolTipView()
{
    return *m_toolTip;
}

void OverlayHost::pushRoute(OverlayRoute *route)
{
    // A route pushed again moves to the top instead of being listed twice.
    m_routes.removeAll(route);
    m_routes.append(route);
    followContent();
    show();
    keepOnTop();
}

void OverlayHost::removeRoute(OverlayRoute *route)
{
    m_routes.removeAll(route);
    if (m_routes.isEmpty())
        hide();
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    // The application filter sees events of all widgets, also those of other windows, so the
    // ancestor test below limits this host to its own content. Overlays pass it too, since the
    // host is a child of the content.
    if (event->type() == QEvent::ToolTip && m_toolTip && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (m_content && m_content->isAncestorOf(widget)) {
            if (widget->toolTip().isEmpty())
                return false;  // the event goes on to the parent, which may have one
            m_toolTip->showFor(widget, widget->toolTip());
            return true;
        }
    }
    if (watched == m_snackFloor) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeSnackBarsOverFloor();
            break;
        default:
            break;
        }
    }
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::Resize:
            followContent();
            break;
        case QEvent::ChildAdded:
            // A view added to the content later must not cover the overlays.
            if (!m_raiseQueued) {
                // The flag lets several children added in one go share one raise. It is queued
                // because a child may still be under construction when ChildAdded arrives.
                m_raiseQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_raiseQueued = false;
                        keepOnTop();
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayHost::followContent()
{
    setGeometry(m_content->rect());
    // A new size reaches the route's resizeEvent(), which lays out its panel again.
    for (OverlayRoute *route : std::as_const(m_routes))
        route->setGeometry(rect());
    placeSnackBarsOverFloor();
    if (m_snackView)
        m_snackView->relayout();
}

void OverlayHost::keepFocusInTopRoute(QWidget *now)
{
    // A modal overlay keeps the keyboard: Tab must not wander to the page below.
    OverlayRoute *top = topRoute();
    // The new focus widget is null when the application loses focus; that case and other windows
    // are left alone.
    if (!top || !now || now->window() != window())
        return;
    if (top == now || top->isAncestorOf(now) || (m_snackView && m_snackView->isAncestorOf(now)))
        return;
    top->setFocus(Qt::OtherFocusReason);
}

void OverlayHost::keepOnTop()
{
    // Each raise() goes above all siblings, so the last call wins: routes, then snack bars, then
    // the tooltip.
    raise();
    if (m_snackView)
        m_snackView->raise();
    if (m_toolTip)
        m_toolTip->raise();
}

}  // namespace velmarine::ui

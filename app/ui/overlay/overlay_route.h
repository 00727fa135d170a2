#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "app/ui/overlay/route_result.h"

namespace velmarine::ui {

class OverlayHost;

// One overlay on the host's stack (a sheet, a dialog, a menu): it covers the
// host, draws its barrier and holds its panel. It closes once, with a value or
// with none; every later close is ignored. Closing removes it from the stack at
// once and deletes the widget later, so the handler that closed it may go on.
class OverlayRoute : public QWidget
{
    Q_OBJECT

public:
    ~OverlayRoute() override;

    bool isOpen() const { return m_open; }
    // Closes this overlay with the value; nothing happens once it is closed.
    void close(const QVariant &result = {});
    // Awaited with co_await; resolves when the overlay closes. Safe to await
    // after the widget is gone.
    RouteFuture result() const { return RouteFuture(m_completion); }

    // A tap on the barrier (outside the panel) or Escape closes with no result.
    bool isBarrierDismissible() const { return m_barrierDismissible; }
    void setBarrierDismissible(bool dismissible) { m_barrierDismissible = dismissible; }

    OverlayHost *host() const { return m_host; }

signals:
    void closed(const QVariant &result);

protected:
    explicit OverlayRoute(OverlayHost *host);

    // Puts the route on top of its host's stack and shows it.
    void push();

    // The panel's rectangle in this widget; presses outside it hit the barrier.
    virtual QRect panelRect() const = 0;
    virtual void layoutPanel() = 0;
    virtual QColor barrierColor() const;
    // Called once when the route closes, before it leaves the stack.
    virtual void onClosing() { }
    // The height a widget asks for at a width, within its minimum and maximum.
    static int wantedHeight(const QWidget *widget, int width);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    OverlayHost *m_host;
    std::shared_ptr<RouteCompletion> m_completion = std::make_shared<RouteCompletion>();
    bool m_open = true;
    bool m_barrierDismissible = true;
    QPointer<QWidget> m_focusBefore;
};

// Closes the sheet, dialog or menu that holds the widget, with no result. Does
// nothing when that overlay is already closed (a second call never reaches the
// overlay beneath) or when the widget lies in no overlay.
void closeCurrentRoute(const QWidget *context);

// The overlay that holds the widget, if any: also one already closed that
// lingers until it is deleted (ask isOpen; closing it again does nothing).
OverlayRoute *enclosingRoute(const QWidget *context);

}  // namespace velmarine::ui

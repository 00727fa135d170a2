#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "app/ui/overlay/snack_bar.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::ui {

class OverlayRoute;
class SnackBarQueue;
class SnackBarView;
class ToolTipView;

// The overlay layer of one window: a widget that covers the window's content and
// stacks the open sheets, dialogs and menus, plus the snack bars above them.
// Every overlay of the window is a child of the host, never of the overlay that
// opened it, so a dialog outlives the sheet that opened it. The host stays
// hidden while no overlay is open, so the content below gets every input.
//
// The root view makes one per window, over the content it puts in the window:
//     theme->install(root);                   // AppTheme: AppPalette::of() finds it
//     auto *host = new OverlayHost(content);  // content: the widget the pages live in
// and every view under content then opens overlays through its own context:
//     BottomSheet::open(this, body), AppDialog::create(this), PopupMenu::open(button, items),
//     OverlayHost::of(this)->showSnackBar(SnackBar(text)).
class OverlayHost final : public QWidget
{
    Q_OBJECT

public:
    // Becomes a child of content and follows its size. The clock times the snack
    // bars (tests inject a FakeClock).
    explicit OverlayHost(QWidget *content, std::shared_ptr<util::MonotonicClock> clock = {});
    ~OverlayHost() override;

    // The host over the window content that holds the widget, or null.
    static OverlayHost *of(const QWidget *context);

    // Open overlays, bottom first.
    const QList<OverlayRoute *> &routes() const { return m_routes; }
    OverlayRoute *topRoute() const { return m_routes.isEmpty() ? nullptr : m_routes.back(); }

    // Queues a snack bar; one is shown at a time.
    void showSnackBar(SnackBar bar);
    // Snack bars stand above this widget's top edge (a page's bar of controls
    // that they must not cover) while it is shown; null: at the bottom.
    void keepSnackBarsAbove(QWidget *floor);
    SnackBarQueue &snackBars() { return *m_snackBars; }
    SnackBarView &snackBarView();
    // The themed tooltip every control of the content shows.
    ToolTipView &toolTipView();

    // Used by OverlayRoute only.
    void pushRoute(OverlayRoute *route);
    void removeRoute(OverlayRoute *route);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followContent();
    void keepOnTop();
    void keepFocusInTopRoute(QWidget *now);
    void placeSnackBarsOverFloor();

    QWidget *m_content;
    QList<OverlayRoute *> m_routes;
    SnackBarQueue *m_snackBars;
    QPointer<SnackBarView> m_snackView;  // a child of the content, beside the host
    QPointer<ToolTipView> m_toolTip;     // likewise
    QPointer<QWidget> m_snackFloor;
    QMetaObject::Connection m_snackFloorGone;
    bool m_raiseQueued = false;
};

}  // namespace velmarine::ui

#pragma once

#include <QColor>
#include <QElapsedTimer>

#include <optional>

#include "app/ui/overlay/overlay_route.h"

class QScrollArea;

namespace velmarine::ui {

struct SheetOptions
{
    // Up to the host's full height; otherwise at most 9/16 of it.
    bool scrollControlled = true;
    // A tap outside the sheet or Escape closes it with no result.
    bool dismissible = true;
    // Dragging the sheet down by half its height (or flinging it) closes it.
    bool enableDrag = true;
    // Fill behind the body with rounded top corners; none: the body draws its own.
    std::optional<QColor> background;
    // A draggable sheet: opens at `initial` of the host's height, can be dragged
    // between `min` and `max`; dragging it down to `min` closes it.
    struct Extent
    {
        double initial = 0.7;
        double min = 0.25;
        double max = 0.92;
    };
    std::optional<Extent> extent;
};

// A modal bottom sheet: the body sits at the bottom of the host, as tall as it
// wants up to the limit, and scrolls vertically inside when taller. Shown as
// soon as it is made; closes with a value or with none (co_await result()).
class BottomSheet final : public OverlayRoute
{
    Q_OBJECT

public:
    // The sheet on the overlay host that holds context (the host takes the body).
    static BottomSheet *open(const QWidget *context, QWidget *body, SheetOptions options = {});

    BottomSheet(OverlayHost *host, QWidget *body, SheetOptions options = {});

    QWidget *body() const { return m_body; }
    QWidget *panel() const { return m_panel; }
    // Height of the sheet now, as a fraction of the host's height.
    double heightFraction() const;

    // The panel forwards drags that no child took.
    void dragStarted(double globalY);
    void dragMoved(double globalY);
    void dragEnded(double globalY);

protected:
    QRect panelRect() const override;
    void layoutPanel() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int naturalHeight(int width) const;

    SheetOptions m_options;
    QWidget *m_panel;
    QScrollArea *m_scroll;
    QWidget *m_body;
    double m_extentHeight = 0;  // px, draggable sheets only
    double m_dragOffset = 0;    // px pushed down by a drag
    double m_dragStartY = 0;
    double m_dragStartValue = 0;
    double m_lastY = 0;
    double m_velocity = 0;  // px/s, positive downwards
    QElapsedTimer m_lastMove;
    bool m_dragging = false;
};

}  // namespace velmarine::ui

/*
 * Builds a sheet on the bottom edge of the host, sizes it, and lets a drag resize, move or close
 * it. The constructor puts the body in a scroll area inside the panel, then calls push(), which
 * lays the panel out. layoutPanel() alone sets the panel's geometry: with an extent it reads
 * m_extentHeight, otherwise the body's wanted height and m_dragOffset. The drag methods change
 * those values and lay out again. The panel's mouse events reach dragStarted(), dragMoved() and
 * dragEnded() in that order, and the last two return at once unless the first took the drag.
 */
#include "app/ui/overlay/bottom_sheet.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ui/controls/glass_box.h"
#include "app/ui/controls/thin_scroll_bar_style.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_style.h"

namespace velmarine::ui {

namespace style = overlay_style;

namespace {

// The sheet's frame: paints the optional fill and turns presses that no child
// took into drags of the sheet.
class SheetPanel final : public QWidget
{
public:
    SheetPanel(BottomSheet *sheet, std::optional<QColor> background)
        : QWidget(sheet)
        , m_sheet(sheet)
        , m_background(std::move(background))
    {
        setObjectName(QStringLiteral("sheetPanel"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_background)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = topRoundedPath(QRectF(rect()), style::kSheetTopRadius);
        painter.fillPath(path, *m_background);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // An accepted press makes this widget receive the moves and the release that follow, even
        // once the pointer has left it.
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_sheet->dragStarted(event->globalPosition().y());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        m_sheet->dragMoved(event->globalPosition().y());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_sheet->dragEnded(event->globalPosition().y());
    }

private:
    // Also the parent, which deletes the panel, so a plain pointer is enough.
    BottomSheet *m_sheet;
    std::optional<QColor> m_background;
};

}  // namespace

// The returned sheet is already on screen and belongs to the host. It deletes itself some time
// after close(), so don't keep the pointer beyond that.
BottomSheet *BottomSheet::open(const QWidget *context, QWidget *body, SheetOptions options)
{
    OverlayHost *host = OverlayHost::of(context);
    Q_ASSERT_X(host, "BottomSheet::open", "the context lies under no overlay host");
    return new BottomSheet(host, body, std::move(options));
}

BottomSheet::BottomSheet(OverlayHost *host, QWidget *body, SheetOptions options)
    : OverlayRoute(host)
    , m_options(std::move(options))
    , m_panel(new SheetPanel(this, m_options.background))
    , m_scroll(new QScrollArea(m_panel))
    , m_body(body)
{
    setObjectName(QStringLiteral("bottomSheet"));
    setBarrierDismissible(m_options.dismissible);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kThinScrollBarStyle));
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(body);
    body->setAutoFillBackground(false);  // setWidget() turned it on
    body->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    if (m_options.extent) {
        auto &e = *m_options.extent;
        // The order matters: each clamp uses the bound fixed before it, so no lower limit exceeds
        // its upper one. With min 0.5, max 0.3 and initial 0.7, max becomes 0.5 and then initial
        // 0.5.
        e.min = std::clamp(e.min, 0.0, 1.0);
        e.max = std::clamp(e.max, e.min, 1.0);
        e.initial = std::clamp(e.initial, e.min, e.max);
        m_extentHeight = e.initial * host->height();
    }
    // Must stay last: it calls layoutPanel(), which needs the panel, the body and m_extentHeight.
    push();
}

double BottomSheet::heightFraction() const
{
    return host()->height() > 0 ? double(m_panel->height()) / host()->height() : 0.0;
}

QRect BottomSheet::panelRect() const
{
    return m_panel->geometry();
}

int BottomSheet::naturalHeight(int width) const
{
    // Measures the body, not the scroll area, whose own size hint is capped.
    return wantedHeight(m_body, width);
}

void BottomSheet::layoutPanel()
{
    const int hostHeight = height();
    const int width = std::min(this->width(), style::kSheetMaxWidth);
    int sheetHeight = 0;
    if (m_options.extent) {
        // The height is kept in pixels and only limited here, not stored back. A sheet of 560 px
        // in a host shrunk to 500 px with max 0.92 shows 460 px, and returns to 560 px when the
        // host grows again.
        const double maxHeight = m_options.extent->max * hostHeight;
        sheetHeight = int(std::clamp(m_extentHeight, 0.0, maxHeight));
    } else {
        const double limit = m_options.scrollControlled ? 1.0 : style::kSheetPlainMaxHeight;
        // In a host of 800 px the plain limit is 450 px, so a body that wants 600 px gets 450 and
        // scrolls.
        sheetHeight = std::min(naturalHeight(width), int(limit * hostHeight));
    }
    // A drag offset moves the sheet down past the host's edge without changing its height.
    const int y = hostHeight - sheetHeight + int(std::max(0.0, m_dragOffset));
    m_panel->setGeometry((this->width() - width) / 2, y, width, sheetHeight);
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The body was rebuilt or re-laid out: the sheet follows its height.
    if (watched == m_body && event->type() == QEvent::LayoutRequest && isOpen())
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<BottomSheet>(this)] {
                // Runs after the event has been delivered, so the body's layout has handled the
                // request before its height is measured.
                if (self)
                    self->layoutPanel();
            },
            Qt::QueuedConnection);
    return OverlayRoute::eventFilter(watched, event);
}

void BottomSheet::dragStarted(double globalY)
{
    if (!m_options.enableDrag || !isOpen())
        return;
    m_dragging = true;
    m_dragStartY = m_lastY = globalY;
    m_dragStartValue = m_options.extent ? m_extentHeight : m_dragOffset;
    m_velocity = 0;
    m_lastMove.start();
}

void BottomSheet::dragMoved(double globalY)
{
    if (!m_dragging)
        return;
    // At least 1 ms, so two moves within the same millisecond don't divide by zero. 20 px in 10 ms
    // gives 2000 px/s.
    const double elapsed = std::max<qint64>(m_lastMove.restart(), 1) / 1000.0;
    m_velocity = (globalY - m_lastY) / elapsed;
    m_lastY = globalY;
    // Measured from the start of the drag, not from the last move, so a pointer that overshoots a
    // limit and returns finds the edge where it left it.
    const double delta = globalY - m_dragStartY;
    if (m_options.extent)
        m_extentHeight = std::clamp(m_dragStartValue - delta, 0.0, m_options.extent->max * height());
    else
        m_dragOffset = std::max(0.0, m_dragStartValue + delta);
    layoutPanel();
}

void BottomSheet::dragEnded(double globalY)
{
    if (!m_dragging)
        return;
    // Takes in the release position; m_dragging must still be set, or dragMoved() would return at
    // once.
    dragMoved(globalY);
    m_dragging = false;
    const bool fling = m_velocity > style::kSheetFlingVelocity;
    if (m_options.extent) {
        const double minHeight = m_options.extent->min * height();
        // A drag may go below min while the button is down; only the release decides. With min
        // 0.25 of 800 px, a height of 200.5 px or less closes.
        if (m_extentHeight <= minHeight + 0.5 || (fling && m_extentHeight < m_options.extent->initial * height())) {
            close();
            return;
        }
    } else if (m_dragOffset > style::kSheetDragCloseFraction * m_panel->height() || fling) {
        close();
        return;
    }
    // A sheet without an extent jumps back to its place; one with an extent stays at the height it
    // was left at.
    m_dragOffset = 0;
    layoutPanel();
}

}  // namespace velmarine::ui

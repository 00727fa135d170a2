/*
 * Gives painted buttons their hover and press tint and a focus ring that depends on how the focus
 * arrived. The focus, key and mouse handlers keep m_keyboardFocus up to date; event() reads it,
 * together with the actual focus, after each paint and draws the ring along focusShape().
 * Subclasses paint themselves in paintEvent and ask stateLayer for the tint.
 */
#include "app/ui/controls/tap_control.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

TapControl::TapControl(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the pointer enters or leaves, which keeps the tint from stateLayer
    // current.
    setAttribute(Qt::WA_Hover);
}

std::optional<QColor> TapControl::stateLayer(const QColor &colour, double hoverOpacity, double pressedOpacity) const
{
    if (!isEnabled())
        return std::nullopt;
    // Tested before hover, because a button pressed with the mouse is usually also under it and
    // must show the stronger state.
    if (isDown())
        return withOpacity(colour, pressedOpacity);
    if (underMouse())
        return withOpacity(colour, hoverOpacity);
    return std::nullopt;
}

void TapControl::paintRoundedStateLayer(QPainter &painter, const QColor &colour, double hoverOpacity,
                                        double pressedOpacity, const QRectF &box, double radius) const
{
    const auto layer = stateLayer(colour, hoverOpacity, pressedOpacity);
    if (!layer)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(*layer);
    painter.drawRoundedRect(box, radius, radius);
}

QPainterPath TapControl::focusShape() const
{
    const QRectF box = QRectF(rect()).adjusted(focus_ring_style::kInset, focus_ring_style::kInset,
                                               -focus_ring_style::kInset, -focus_ring_style::kInset);
    // Half the shorter side gives round ends: a box of 116 by 36 gets a radius of 18.
    return roundedShape(box, std::min(box.width(), box.height()) / 2);
}

bool TapControl::event(QEvent *event)
{
    // The base call runs the subclass's paintEvent, whose painter has ended on return, so the ring
    // can open its own while the paint event is still being handled.
    const bool handled = QAbstractButton::event(event);
    // Drawn over whatever the control painted, so every control gets the same ring.
    if (event->type() == QEvent::Paint && showsFocusRing())
        paintFocusRing();
    return handled;
}

void TapControl::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_keyboardFocus = true;
        break;
    case Qt::ActiveWindowFocusReason:
        // The window came back: the ring shows as it did before.
        break;
    // Covers a mouse click, a popup closing and a plain setFocus() call.
    default:
        m_keyboardFocus = false;
        break;
    }
    QAbstractButton::focusInEvent(event);
    update();
}

void TapControl::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    // The flag is kept on focus loss; otherwise the ring could not return with the window.
    update();
}

void TapControl::keyPressEvent(QKeyEvent *event)
{
    // After a click the control has focus without a ring; the first key press brings it out.
    if (!m_keyboardFocus) {
        m_keyboardFocus = true;
        update();
    }
    QAbstractButton::keyPressEvent(event);
}

void TapControl::mousePressEvent(QMouseEvent *event)
{
    // A press on a control that already has the focus causes no focusInEvent, so the flag must be
    // cleared here too.
    if (m_keyboardFocus) {
        m_keyboardFocus = false;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void TapControl::paintFocusRing()
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppPalette::of(this).accent, focus_ring_style::kWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(focusShape());
}

QPainterPath roundedShape(const QRectF &box, double radius)
{
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

}  // namespace velmarine::ui

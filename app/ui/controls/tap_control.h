#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace velmarine::ui {

// The base of our painted tappable controls: a button (keyboard, focus,
// accessibility, clicked()) with a hand cursor and hover tracking, the state
// layer it shows while hovered or pressed, and a focus ring in the palette's
// accent while it holds the keyboard focus. The ring shows only for focus that
// came from the keyboard (Tab, a shortcut, a key press), so a click or a menu
// opening on its first item never makes a control look chosen.
class TapControl : public QAbstractButton
{
    Q_OBJECT

public:
    // The control holds the focus and shows its ring.
    bool showsFocusRing() const { return m_keyboardFocus && hasFocus(); }

protected:
    explicit TapControl(QWidget *parent = nullptr);

    // The colour at the given opacity while hovered, at the pressed opacity
    // while pressed; none at rest or when disabled.
    std::optional<QColor> stateLayer(const QColor &colour, double hoverOpacity, double pressedOpacity) const;
    // Fills the box's rounded outline with that state layer, if there is one.
    void paintRoundedStateLayer(QPainter &painter, const QColor &colour, double hoverOpacity, double pressedOpacity,
                                const QRectF &box, double radius) const;

    // The outline the focus ring follows: by default a pill (a circle when
    // square) filling the widget. Controls that keep room around their shape
    // (for a shadow or a glow) give their own.
    virtual QPainterPath focusShape() const;

    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintFocusRing();

    bool m_keyboardFocus = false;
};

// A rounded rectangle as a path, for focusShape().
QPainterPath roundedShape(const QRectF &box, double radius);

}  // namespace velmarine::ui

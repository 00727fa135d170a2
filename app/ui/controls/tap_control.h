#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace velmarine::ui {

// The base of our painted tappable controls: a button (keyboard, focus,
// accessibility, clicked()) with a hand cursor and hover tracking, and the
// state layer it shows while hovered, focused or pressed.
class TapControl : public QAbstractButton
{
    Q_OBJECT

protected:
    explicit TapControl(QWidget *parent = nullptr);

    // The colour at the given opacity while hovered or focused, at the pressed
    // opacity while pressed; none at rest or when disabled.
    std::optional<QColor> stateLayer(const QColor &colour, double hoverOpacity, double pressedOpacity) const;
};

}  // namespace velmarine::ui

#include "app/ui/controls/tap_control.h"

#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

TapControl::TapControl(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

std::optional<QColor> TapControl::stateLayer(const QColor &colour, double hoverOpacity, double pressedOpacity) const
{
    if (!isEnabled())
        return std::nullopt;
    if (isDown())
        return withOpacity(colour, pressedOpacity);
    if (underMouse() || hasFocus())
        return withOpacity(colour, hoverOpacity);
    return std::nullopt;
}

}  // namespace velmarine::ui

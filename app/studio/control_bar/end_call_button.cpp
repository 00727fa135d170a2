/*
 * A round button whose colours follow its enabled state, which setInCall() switches as a call
 * begins and ends.
 */
#include "app/studio/control_bar/end_call_button.h"

#include "app/studio/control_bar/control_bar_style.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

namespace style = control_bar_style;

EndCallButton::EndCallButton(QWidget *parent)
    : ui::CircleActionButton(QStringLiteral("call_end"), QStringLiteral("End\ncall"), parent)
{
    setObjectName(QStringLiteral("endCallButton"));
    setAccessibleName(QStringLiteral("End call"));
    // Starts disabled, so it cannot be pressed until setInCall(true) is called.
    setEnabled(false);
}

ui::CircleActionButton::Look EndCallButton::look(const ui::AppPalette &palette) const
{
    // The disabled colours come from the palette and follow the theme; the enabled ones are fixed.
    if (!isEnabled())
        return {palette.surface, palette.border, palette.mutedText, palette.mutedText};
    return {style::kCircleDarkFill, style::kEndCallRed, style::kEndCallRed, style::kEndCallRed};
}

}  // namespace velmarine::studio

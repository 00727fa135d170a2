/*
 * Draws a round action button in one of two colour sets, chosen by the widget's enabled state,
 * which doubles as the record of whether a call exists.
 */
#include "app/studio/end_call_button.h"

#include "app/studio/app_palette.h"
#include "app/studio/control_bar_style.h"

namespace velmarine::studio {

namespace style = control_bar_style;

EndCallButton::EndCallButton(QWidget *parent)
    : CircleActionButton(QStringLiteral("call_end"), QStringLiteral("End\ncall"), parent)
{
    setObjectName(QStringLiteral("endCallButton"));
    setAccessibleName(QStringLiteral("End call"));
    // Starts outside a call; setInCall(true) enables it.
    setEnabled(false);
}

CircleActionButton::Look EndCallButton::look(const AppPalette &palette) const
{
    if (!isEnabled())
        return {palette.surface, palette.border, palette.mutedText, palette.mutedText};
    return {style::kCircleDarkFill, style::kEndCallRed, style::kEndCallRed, style::kEndCallRed};
}

}  // namespace velmarine::studio

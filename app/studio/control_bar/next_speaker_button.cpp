/*
 * Gives a round action button its fixed icon, two-line label and object name, and picks its
 * colours for the current palette through the look() override.
 */
#include "app/studio/control_bar/next_speaker_button.h"

#include "app/studio/control_bar/control_bar_style.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

namespace style = control_bar_style;

NextSpeakerButton::NextSpeakerButton(QWidget *parent)
    : ui::CircleActionButton(QStringLiteral("skip_next"), QStringLiteral("Next\nspeaker"), parent)
{
    setObjectName(QStringLiteral("nextSpeakerButton"));
    setAccessibleName(QStringLiteral("Next speaker"));
}

ui::CircleActionButton::Look NextSpeakerButton::look(const ui::AppPalette &palette) const
{
    // Just the second colour follows the theme; the fill and both whites stay the same in light
    // and dark.
    return {style::kCircleDarkFill, palette.accent, Qt::white, Qt::white};
}

}  // namespace velmarine::studio

/*
 * Configures a round action button with an icon, a label broken over two lines and a colour set
 * computed from the palette.
 */
#include "app/studio/next_speaker_button.h"

#include "app/studio/app_palette.h"
#include "app/studio/control_bar_style.h"

namespace velmarine::studio {

namespace style = control_bar_style;

NextSpeakerButton::NextSpeakerButton(QWidget *parent)
    : CircleActionButton(QStringLiteral("skip_next"), QStringLiteral("Next\nspeaker"), parent)
{
    setObjectName(QStringLiteral("nextSpeakerButton"));
    // Given separately so that the spoken name has no line break, unlike the visible label.
    setAccessibleName(QStringLiteral("Next speaker"));
}

CircleActionButton::Look NextSpeakerButton::look(const AppPalette &palette) const
{
    return {style::kCircleDarkFill, palette.accent, Qt::white, Qt::white};
}

}  // namespace velmarine::studio

#pragma once

#include "app/ui/controls/circle_action_button.h"

namespace velmarine::studio {

// Moves the teleprompter to the next speaker's line.
class NextSpeakerButton final : public ui::CircleActionButton
{
    Q_OBJECT

public:
    explicit NextSpeakerButton(QWidget *parent = nullptr);

protected:
    Look look(const ui::AppPalette &palette) const override;
};

}  // namespace velmarine::studio

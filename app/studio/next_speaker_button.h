#pragma once

#include "app/studio/circle_action_button.h"

namespace velmarine::studio {

// Moves the teleprompter to the next speaker's line.
class NextSpeakerButton final : public CircleActionButton
{
    Q_OBJECT

public:
    explicit NextSpeakerButton(QWidget *parent = nullptr);

protected:
    Look look(const AppPalette &palette) const override;
};

}  // namespace velmarine::studio

#pragma once

#include "app/ui/controls/circle_action_button.h"

namespace velmarine::studio {

// Hangs up: red on dark while a call exists; outside a call it is disabled and
// drawn in the palette's quiet colours.
class EndCallButton final : public ui::CircleActionButton
{
    Q_OBJECT

public:
    explicit EndCallButton(QWidget *parent = nullptr);

    void setInCall(bool inCall) { setEnabled(inCall); }

protected:
    Look look(const ui::AppPalette &palette) const override;
};

}  // namespace velmarine::studio

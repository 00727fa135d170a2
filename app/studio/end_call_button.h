#pragma once

#include "app/studio/circle_action_button.h"

namespace velmarine::studio {

// Hangs up: red on dark while a call exists; outside a call it is disabled and
// drawn in the palette's quiet colours.
class EndCallButton final : public CircleActionButton
{
    Q_OBJECT

public:
    explicit EndCallButton(QWidget *parent = nullptr);

    void setInCall(bool inCall) { setEnabled(inCall); }

protected:
    Look look(const AppPalette &palette) const override;
};

}  // namespace velmarine::studio

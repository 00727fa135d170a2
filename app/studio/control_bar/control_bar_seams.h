#pragma once

#include <functional>

class QWidget;

namespace velmarine::core {
class StudioModel;
}  // namespace velmarine::core

namespace velmarine::studio {

// What the control bar and its More sheet reach in other features. Each is
// optional: without it the button or row is still shown and the sheet still
// closes, but nothing else happens.
struct ControlBarSeams
{
    // The teleprompter's "Next speaker".
    std::function<void(core::StudioModel &)> nextSpeaker;
    // The invite dialog, over the control bar.
    std::function<void(QWidget *context, core::StudioModel &)> openInviteDialog;
    // The one-tap beauty switch of the model's look.
    std::function<bool(const core::StudioModel &)> beautyOn;
    std::function<void(core::StudioModel &)> toggleBeauty;
};

}  // namespace velmarine::studio

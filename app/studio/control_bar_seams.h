#pragma once

#include <functional>

class QWidget;

namespace velmarine::studio {

class StudioModel;

// What the control bar and its More sheet reach in other features. Each is
// optional: without it the button or row is still shown and the sheet still
// closes, but nothing else happens.
struct ControlBarSeams
{
    // The teleprompter's "Next speaker".
    std::function<void(StudioModel &)> nextSpeaker;
    // The invite dialog, over the control bar.
    std::function<void(QWidget *context, StudioModel &)> openInviteDialog;
    // The one-tap beauty switch of the model's look.
    std::function<bool(const StudioModel &)> beautyOn;
    std::function<void(StudioModel &)> toggleBeauty;
};

}  // namespace velmarine::studio

#pragma once

#include <functional>

#include "app/core/stage_looks.h"
#include "app/studio/studio_screen.h"

class QWidget;

namespace velmarine::studio {

class StudioScreenState;

// The parts of the studio screen that other features provide. Each is
// optional: without it the screen leaves its place empty or the control does
// nothing. Views are made once, when the page is built, and refresh themselves.
struct StudioScreenSeams
{
    // Views: the design panel beside a wide body, the carousel above a narrow
    // one, the teleprompter panel, the control bar, the "What's new" banner.
    std::function<QWidget *(StudioScreenState &)> makeDesignPanel;
    std::function<QWidget *(StudioScreenState &)> makeCarousel;
    std::function<QWidget *(StudioScreenState &)> makeTeleprompterPanel;
    std::function<QWidget *(StudioScreenState &)> makeControlBar;
    std::function<QWidget *(StudioScreenState &)> makeWhatsNewBanner;

    // Actions: the settings sheet over the top bar, the panel sheet for a
    // tapped panel, and showing the teleprompter.
    std::function<void(QWidget *context, core::StudioModel &, core::AuthStateSource *)> openSettingsSheet;
    std::function<void(QWidget *context, core::StudioModel &, int panel, const SlotMoveActions &)> openPanelSheet;
    std::function<void(StudioScreenState &)> openTeleprompter;

    // The looks as the stage draws them.
    core::StageLooks stageLooks = core::StageLooks::defaults();
};

}  // namespace velmarine::studio

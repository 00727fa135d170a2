#pragma once

namespace velmarine::core {

class CallActions;
class PanelPictures;
class RecordingActions;

// The studio session as start-up owns it: made once over the model, its work
// ended by its destructor while the model still exists, and the parts the
// studio page holds.
class StudioSessionInterface
{
public:
    virtual ~StudioSessionInterface() = default;

    virtual CallActions *callActions() = 0;
    virtual PanelPictures *panelPictures() = 0;
    // Null while no recording control is installed.
    virtual RecordingActions *recordingActions() = 0;
};

}  // namespace velmarine::core

#pragma once

#include <QCoroTask>

#include "app/core/recording_actions.h"

namespace velmarine::session {

// The recording half of the studio session: the recording control plugs in
// here. Besides what the studio page asks of it, the session asks it to finish
// a recording before the call ends, and hears its changes (they keep the
// screen awake) and its status text. Without one the session records nothing.
class SessionRecording : public core::RecordingActions
{
    Q_OBJECT

public:
    using core::RecordingActions::RecordingActions;

    // The call is about to end: a running recording is finished and saved first.
    virtual QCoro::Task<> stopBeforeEndCall() = 0;

signals:
    // Why a start failed, or that the recorder refuses frames: the session
    // keeps it as its status text, shown after the next camera-button press.
    void statusChanged(const QString &text);
};

}  // namespace velmarine::session

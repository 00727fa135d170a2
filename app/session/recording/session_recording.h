#pragma once

#include <QCoroTask>

#include <memory>

#include "app/core/recording_actions.h"
#include "platform/channels/method_channel.h"

namespace velmarine::session {

// The recording half of the studio session: the recording control plugs in
// here. Besides what the studio page asks of it, the session hands it the
// host's calls on the recorder channel and an end of the call during a
// recording. Without one the session records nothing.
class SessionRecording : public core::RecordingActions
{
    Q_OBJECT

public:
    using core::RecordingActions::RecordingActions;

    // The call is about to end: a running recording is finished and saved first.
    virtual QCoro::Task<> stopBeforeEndCall() = 0;
    // A call from the host on the recorder channel.
    virtual void handleRecorderCall(const channels::MethodCall &call,
                                    std::shared_ptr<channels::MethodResult> result) = 0;
};

}  // namespace velmarine::session

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "app/studio/widget_key.h"
#include "platform/channels/method_channel.h"

namespace velmarine::session {

// The recording half of the studio session: the recording control plugs in
// here. The session hands it the record button, the host's calls on the
// recorder channel, Share, and an end of the call during a recording. Without
// one the session records nothing.
class SessionRecording
{
public:
    virtual ~SessionRecording() = default;

    // A recording runs.
    virtual bool recording() const = 0;
    // Removes old temporary recordings; started once, when the views are prepared.
    virtual QCoro::Task<> sweepOldRecordings() = 0;
    virtual QCoro::Task<> toggleRecording(studio::WidgetKey stageKey, QPointer<QWidget> context) = 0;
    // The call is about to end: a running recording is finished and saved first.
    virtual QCoro::Task<> stopBeforeEndCall() = 0;
    // A call from the host on the recorder channel.
    virtual void handleRecorderCall(const channels::MethodCall &call,
                                    std::shared_ptr<channels::MethodResult> result) = 0;
    virtual QCoro::Task<> shareLastRecording() = 0;
    // The line under the stage about the last recording.
    virtual std::optional<QString> lastRecordingText() const = 0;
    // The session goes: the frame capture stops.
    virtual void dispose() = 0;
};

}  // namespace velmarine::session

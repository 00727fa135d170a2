#pragma once

#include "app/session/recording/recording_control.h"

namespace velmarine::session {

class StudioSession;

// Where the studio session's recordings find their sound: its local stream,
// its call's links, and the microphone.
class SessionAudioSources final : public RecordingControl::AudioSources
{
public:
    explicit SessionAudioSources(StudioSession &session)
        : m_session(session)
    {
    }

    bool hasLocalStream() const override;
    bool hasConnectedLink() const override;
    QCoro::Task<> warmUpMicrophone() override;

private:
    StudioSession &m_session;
};

// Gives the session its recording control on the desktop's services and the
// session's messenger, and starts the sweep of old temporary recordings.
void installRecordingControl(StudioSession &session);

}  // namespace velmarine::session

#pragma once

#include "app/session/recording/recording_control.h"

namespace velmarine::session {

class StudioSession;

// The studio session as its recording control reaches it.
class RecordingSessionHost final : public RecordingControl::Host
{
public:
    explicit RecordingSessionHost(StudioSession &session)
        : m_session(session)
    {
    }

    core::StudioModel &model() override;
    bool hasLocalStream() const override;
    bool hasConnectedLink() const override;
    QCoro::Task<> warmUpMicrophone() override;
    void setStatusText(const QString &text) override;
    void setMutedSent(bool muted) override;
    void updateKeepAwake() override;
    void notifyChanged() override;

private:
    StudioSession &m_session;
};

// Gives the session its recording control on the desktop's services, and starts
// the sweep of old temporary recordings.
void installRecordingControl(StudioSession &session);

}  // namespace velmarine::session

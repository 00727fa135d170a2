/*
 * Answers the recording control's questions about sound from the session's current state, and
 * equips a session with its control. The session owns the control, which shares the sources, and
 * these refer back to the session without owning it.
 */
#include "app/session/recording/session_audio_sources.h"

#include "app/session/call/room_call.h"
#include "app/session/studio_session.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

bool SessionAudioSources::hasLocalStream() const
{
    return m_session.localStream() != nullptr;
}

bool SessionAudioSources::hasConnectedLink() const
{
    // No call counts as no link; one connected link is enough.
    const auto &call = m_session.call();
    if (!call)
        return false;
    for (const PeerLinkState &link : call->links())
        if (link.connected)
            return true;
    return false;
}

QCoro::Task<> SessionAudioSources::warmUpMicrophone()
{
    return m_session.media().warmUpMicrophone();
}

void installRecordingControl(StudioSession &session)
{
    auto control = std::make_unique<RecordingControl>(session.model(), std::make_shared<SessionAudioSources>(session),
                                                      session.messenger(), RecordingControl::Services::desktop());
    // Started before the move below, which leaves control empty.
    util::startDetached(control->sweepOldRecordings(), QStringLiteral("Removing old recordings"));
    session.setRecording(std::move(control));
}

}  // namespace velmarine::session

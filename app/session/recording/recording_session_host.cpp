#include "app/session/recording/recording_session_host.h"

#include "app/session/call/room_call.h"
#include "app/session/studio_session.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

// Not built inside a coroutine: g++ 12 miscompiles braced maps of literals there.
channels::ChannelMap microphoneOnly()
{
    return channels::ChannelMap{{QStringLiteral("audio"), true}, {QStringLiteral("video"), false}};
}

}  // namespace

core::StudioModel &RecordingSessionHost::model()
{
    return m_session.model();
}

bool RecordingSessionHost::hasLocalStream() const
{
    return m_session.localStream() != nullptr;
}

bool RecordingSessionHost::hasConnectedLink() const
{
    const auto &call = m_session.call();
    if (!call)
        return false;
    for (const PeerLinkState &link : call->links())
        if (link.connected)
            return true;
    return false;
}

QCoro::Task<> RecordingSessionHost::warmUpMicrophone()
{
    // Asking for the microphone now lets the desktop put its question before
    // an audio-only recording starts, rather than in the middle of it.
    try {
        const std::shared_ptr<rtc::MediaStream> stream = co_await rtc::RtcEngine::shared().mediaDevices().getUserMedia(
            microphoneOnly());
        for (const auto &track : stream->getTracks())
            track->stop();
        co_await stream->dispose();
    } catch (const std::exception &) {
        // The recorder asks again and reports what stands in the way.
    }
}

void RecordingSessionHost::setStatusText(const QString &text)
{
    m_session.setStatusText(text);
}

void RecordingSessionHost::setMutedSent(bool muted)
{
    m_session.setMutedSent(muted);
}

void RecordingSessionHost::updateKeepAwake()
{
    m_session.updateKeepAwake();
}

void RecordingSessionHost::notifyChanged()
{
    m_session.notifyChanged();
}

void installRecordingControl(StudioSession &session)
{
    auto control = std::make_unique<RecordingControl>(std::make_shared<RecordingSessionHost>(session),
                                                      session.recorderChannel(), RecordingControl::Services::desktop());
    util::startDetached(control->sweepOldRecordings(), QStringLiteral("Removing old recordings"));
    session.setRecording(std::move(control));
}

}  // namespace velmarine::session

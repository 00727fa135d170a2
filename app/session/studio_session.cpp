#include "app/session/studio_session.h"

#include <utility>

#include "app/core/room_code.h"
#include "app/core/studio_model.h"
#include "app/session/call/room_call.h"
#include "app/session/panels/free_slot_probe.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/sound_output_status.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

// A free coroutine with a by-value parameter: it keeps the call alive until it is done.
QCoro::Task<> stopCall(std::shared_ptr<RoomCall> call)
{
    co_await call->stop();
}

}  // namespace

StudioSession::StudioSession(core::StudioModel &model, StudioSessionServices services, QObject *parent)
    : core::CallActions(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_media(model, static_cast<LocalMedia::Session &>(*this), m_services.preferenceFilePath,
              m_services.cameraBackground)
    , m_panels(model, static_cast<PanelSlots::Session &>(*this), m_services.clock)
    , m_pictures(static_cast<RemotePictures::Session &>(*this), RemotePictures::Seams{.clock = m_services.clock})
    , m_slotPictures(m_panels, m_pictures, [this] { return m_media.view(); })
{
    // Every notification of the session may move a picture.
    connect(this, &core::CallActions::changed, &m_slotPictures, &core::PanelPictures::changed);
    connect(&m_panels, &PanelSlots::changed, this, &core::CallActions::changed);
    connect(&m_pictures, &RemotePictures::changed, this, &core::CallActions::changed);
    // The camera flag is one of the reasons to keep the screen awake.
    connect(&m_media, &LocalMedia::changed, this, [this] {
        updateKeepAwake();
        emit changed();
    });
    connect(&m_media, &LocalMedia::statusChanged, this,
            [this](const std::optional<QString> &text) { m_statusText = text; });
    connect(&m_model.stage(), &core::StageLayout::ownCardEdited, this, &StudioSession::announceOwnCard);
    // Otherwise only the terminal would know why nobody can be heard.
    if (m_services.soundOutput)
        connect(m_services.soundOutput, &rtc::SoundOutputStatus::failed, this,
                [this] { emit notice(soundOutputFailedMessage()); });
}

QString StudioSession::soundOutputFailedMessage()
{
    return QStringLiteral("Sound output could not start: you cannot hear the others in the call");
}

// Ends the session's work while the model still exists: what is still open is
// closed in the background, and nothing of it calls back.
StudioSession::~StudioSession()
{
    disconnect(&m_model.stage(), nullptr, this, nullptr);
    if (auto call = std::exchange(m_call, nullptr))
        util::startDetached(stopCall(std::move(call)), QStringLiteral("Stopping the call"));
    util::startDetached(RemotePictures::disposeRenderers(m_pictures.takeRenderers()),
                        QStringLiteral("Closing the peers' pictures"));
}

void StudioSession::setRecording(std::unique_ptr<SessionRecording> recording)
{
    m_recording = std::move(recording);
    if (!m_recording)
        return;
    connect(m_recording.get(), &core::RecordingActions::changed, this, [this] {
        updateKeepAwake();
        emit changed();
    });
    connect(m_recording.get(), &SessionRecording::statusChanged, this,
            [this](const QString &text) { m_statusText = text; });
}

bool StudioSession::recording() const
{
    return m_recording && m_recording->recording();
}

// --- what the studio page asks for ---

QCoro::Task<> StudioSession::toggleCamera()
{
    if (!m_model.cameraOn()) {
        if (!localStream())
            co_await openCamera();
        else
            setCameraEnabled(true);
        co_return;
    }
    if (!localStream() || !m_call)
        co_await stopLocalMedia();
    else
        setCameraEnabled(false);
}

QCoro::Task<> StudioSession::chooseCamera(QString deviceId)
{
    QPointer<StudioSession> self(this);
    m_media.chooseCamera(deviceId);
    // An open still under way would bring up the camera chosen before: the stop
    // makes its stream go as soon as it arrives.
    if (m_media.streamOrOpening()) {
        co_await stopLocalMedia();
        if (!self)
            co_return;
    }
    co_await openCamera();
}

QCoro::Task<> StudioSession::endCall()
{
    QPointer<StudioSession> self(this);
    if (recording()) {
        co_await m_recording->stopBeforeEndCall();
        if (!self)
            co_return;
    }
    co_await stopLocalMedia();
}

QCoro::Task<> StudioSession::joinRoom(QString text)
{
    // The code names a request path: only what the join field lets through.
    const std::optional<QString> code = core::joinCodeFromText(text);
    if (!code)
        co_return;
    QPointer<StudioSession> self(this);
    co_await leaveCall();
    if (!self)
        co_return;
    m_model.setRoomCode(*code);
    const int slot = co_await probeFreeSlot(m_services.edge, *code, *m_panels.ownPeerIds());
    if (!self)
        co_return;
    m_panels.takeOwnSlot(slot);
    if (!localStream())
        co_await openCamera();
    else
        co_await startCall();
    if (self)
        emit changed();
}

// --- the local camera and microphone ---

QCoro::Task<> StudioSession::openCamera()
{
    QPointer<StudioSession> self(this);
    const bool opened = co_await m_media.open();
    // The call starts outside the media's turn: a stop pressed while it
    // connects need not wait for the edge service.
    if (!opened || !self)
        co_return;
    co_await startCall();
    if (self)
        emit changed();
}

QCoro::Task<> StudioSession::stopLocalMedia()
{
    co_await m_media.stop();
}

void StudioSession::setCameraEnabled(bool on)
{
    m_media.setCameraEnabled(on);
    if (m_call)
        m_call->sendCameraState(on);
}

void StudioSession::updateKeepAwake()
{
    if (m_services.wakeLock)
        m_services.wakeLock->setHeld(m_model.cameraOn() || recording() || m_call);
}

void StudioSession::announceOwnCard()
{
    if (m_call)
        m_call->updateParticipant(ownParticipant());
}

Participant StudioSession::ownParticipant() const
{
    const int slot = ownSlot();
    if (slot >= m_model.stage().speakers().size())
        return {};
    const auto &card = m_model.stage().speakers().at(slot);
    return Participant{card.name(), card.title(), card.contact()};
}

void StudioSession::onOnlineChanged(const RoomCall *call, bool online)
{
    if (!isCurrentCall(call))
        return;
    m_offline = !online;
    emit changed();
}

// --- the call ---

QCoro::Task<> StudioSession::startCall()
{
    if (!localStream())
        co_return;
    QPointer<StudioSession> self(this);
    const auto stream = localStream();
    // leaveCall raises the generation before its first wait.
    QCoro::Task<> leave = leaveCall();
    const int generation = m_panels.callGeneration();
    co_await std::move(leave);
    if (!self || generation != m_panels.callGeneration() || localStream() != stream)
        co_return;

    // Each callback names its call, so those of a replaced call are ignored.
    auto identity = std::make_shared<const RoomCall *>(nullptr);
    RoomCall::Params params;
    params.onOnline = [self, identity](bool online) {
        if (self)
            self->onOnlineChanged(*identity, online);
    };
    params.ignoredSenders = m_panels.ownPeerIds();
    params.cameraOn = m_model.cameraOn();
    params.roomCode = m_model.roomCode();
    params.ownSlot = ownSlot();
    params.participant = ownParticipant();
    params.localStream = stream;
    params.onRemoteStream = [self, identity](const QString &peerId, int, std::shared_ptr<rtc::MediaStream> stream) {
        if (self)
            self->onRemoteStream(*identity, peerId, std::move(stream));
    };
    params.onPeersChanged = [self, identity] {
        if (self)
            self->onPeersChanged(*identity);
    };
    params.onParticipant = [self, identity](int slot, const Participant &participant, const QString &peerId) {
        if (self)
            self->onParticipant(*identity, slot, participant, peerId);
    };
    auto call = RoomCall::create(std::move(params), {m_services.edge, m_services.clock, m_services.linkFactory});
    *identity = call.get();
    m_panels.addOwnPeerId(call->ownPeerId());
    m_call = call;
    co_await call->connect();
    if (self && m_call == call)
        m_pictures.startPictureWatchdog();
}

QCoro::Task<> StudioSession::leaveCall()
{
    auto renderers = m_pictures.takeRenderers();
    m_panels.forgetCall();
    auto old = std::exchange(m_call, nullptr);
    m_offline = false;
    m_model.setLiveCount(0);
    if (old)
        co_await old->stop();
    co_await RemotePictures::disposeRenderers(std::move(renderers));
}

void StudioSession::onPeersChanged(const RoomCall *call)
{
    if (isCurrentCall(call))
        m_panels.onPeersChanged();
}

void StudioSession::onParticipant(const RoomCall *call, int slot, const Participant &participant, const QString &peerId)
{
    if (isCurrentCall(call))
        m_panels.onParticipant(slot, participant, peerId);
}

void StudioSession::onRemoteStream(const RoomCall *call, const QString &peerId,
                                   std::shared_ptr<rtc::MediaStream> stream)
{
    if (isCurrentCall(call))
        util::startDetached(m_pictures.attachRemoteStream(peerId, std::move(stream)),
                            QStringLiteral("Showing a peer's picture"));
}

}  // namespace velmarine::session

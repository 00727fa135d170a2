#include "app/session/studio_session.h"

#include <exception>
#include <utility>

#include "app/core/room_code.h"
#include "app/core/studio_model.h"
#include "app/session/call/room_call.h"
#include "app/session/media/renderer_view.h"
#include "app/session/panels/free_slot_probe.h"
#include "app/session/session_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_renderer.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

const QString kRecorderChannel = QStringLiteral("velmarine/mp4");
const QString kCameraPreference = QStringLiteral("pref_camera_id");

// The engine is made on first use, on the UI thread: the app starts without
// touching the media stack until the camera is wanted.
rtc::MediaDevices &mediaDevices()
{
    return rtc::RtcEngine::shared().mediaDevices();
}

// Free coroutines with by-value parameters: each keeps its object alive until it is done.
QCoro::Task<> disposeStream(std::shared_ptr<rtc::MediaStream> stream)
{
    co_await stream->dispose();
}

QCoro::Task<> disposeRenderer(std::shared_ptr<rtc::VideoRenderer> renderer)
{
    co_await renderer->dispose();
}

QCoro::Task<> stopCall(std::shared_ptr<RoomCall> call)
{
    co_await call->stop();
}

// The camera and microphone as the calls send them; the chosen camera when there is one.
// (Not built inside a coroutine: g++ 12 miscompiles braced maps of literals there.)
channels::ChannelMap cameraConstraints(const std::optional<QString> &cameraId)
{
    channels::ChannelMap video{{"facingMode", "user"},
                               {"width", StudioSession::kCameraWidth},
                               {"height", StudioSession::kCameraHeight},
                               {"frameRate", StudioSession::kCameraFrameRate}};
    if (cameraId)
        video["optional"] = channels::ChannelList{channels::ChannelMap{{"sourceId", *cameraId}}};
    return channels::ChannelMap{{"audio", true}, {"video", video}};
}

std::optional<QString> readCameraPreference(const QString &preferenceFilePath)
{
    try {
        const auto read = prefs::PreferenceStore::open(preferenceFilePath)->getString(kCameraPreference);
        if (read.ok())
            return read.value;
    } catch (const std::exception &) {
        // An unreadable store is no saved choice.
    }
    return std::nullopt;
}

QCoro::Task<> writeCameraPreference(QString preferenceFilePath, QString deviceId)
{
    try {
        // Named, not a temporary inside the co_await: g++ 12 would release it twice.
        const auto store = prefs::PreferenceStore::open(preferenceFilePath);
        co_await store->setString(kCameraPreference, deviceId);
    } catch (const std::exception &) {
        // The choice still holds for this run.
    }
}

}  // namespace

StudioSession::StudioSession(core::StudioModel &model, StudioSessionServices services, QObject *parent)
    : core::CallActions(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_localRenderer(std::make_shared<rtc::VideoRenderer>())
    , m_localView(new RendererView(m_localRenderer, true, this))
    , m_panels(model, *this, m_services.clock)
    , m_pictures(*this, RemotePictures::Seams{.clock = m_services.clock})
    , m_slotPictures(m_panels, m_pictures, [this] { return ownView(); })
    , m_recorderChannel(m_services.messenger, kRecorderChannel)
{
    // Every notification of the session may move a picture.
    connect(this, &core::CallActions::changed, &m_slotPictures, &core::PanelPictures::changed);
    m_modelConnection = connect(&m_model, &core::StudioModel::changed, this, &StudioSession::onModelChanged);
    connect(&m_model.stage(), &core::StageLayout::ownCardEdited, this, &StudioSession::announceOwnCard);
    m_recorderChannel.setMethodCallHandler(
        [self = QPointer<StudioSession>(this)](const channels::MethodCall &call,
                                               std::shared_ptr<channels::MethodResult> result) {
            if (self && self->m_recording)
                self->m_recording->handleRecorderCall(call, std::move(result));
            else
                result->success();
        });
}

// Ends the session's work while the model still exists: what is still open is
// closed in the background, and nothing of it calls back.
StudioSession::~StudioSession()
{
    ++m_mediaEpoch;
    disconnect(m_modelConnection);
    disconnect(&m_model.stage(), nullptr, this, nullptr);
    m_recorderChannel.setMethodCallHandler({});
    if (auto call = std::exchange(m_call, nullptr))
        util::startDetached(stopCall(std::move(call)), QStringLiteral("Stopping the call"));
    if (auto stream = std::exchange(m_localStream, nullptr))
        util::startDetached(disposeStream(std::move(stream)), QStringLiteral("Closing the camera"));
    util::startDetached(disposeRenderer(m_localRenderer), QStringLiteral("Closing the camera view"));
    util::startDetached(RemotePictures::disposeRenderers(m_pictures.takeRenderers()),
                        QStringLiteral("Closing the peers' pictures"));
}

void StudioSession::setRecording(std::unique_ptr<SessionRecording> recording)
{
    m_recording = std::move(recording);
}

bool StudioSession::recording() const
{
    return m_recording && m_recording->recording();
}

// --- the camera's view ---

QCoro::Task<> StudioSession::initRenderers()
{
    if (m_renderersReady)
        co_return;
    QPointer<StudioSession> self(this);
    auto renderer = m_localRenderer;
    co_await renderer->initialize();
    if (self)
        m_renderersReady = true;
}

core::VideoViewSource *StudioSession::ownView() const
{
    return m_model.cameraOn() && m_localStream ? m_localView : nullptr;
}

void StudioSession::setStatusText(std::optional<QString> text)
{
    m_statusText = std::move(text);
}

// --- what the studio page asks for ---

QCoro::Task<> StudioSession::toggleCamera()
{
    if (!m_model.cameraOn()) {
        if (!m_localStream)
            co_await openCamera();
        else
            setCameraEnabled(true);
        co_return;
    }
    if (!m_localStream || !m_call)
        co_await stopLocalMedia();
    else
        setCameraEnabled(false);
}

QCoro::Task<> StudioSession::chooseCamera(QString deviceId)
{
    QPointer<StudioSession> self(this);
    m_chosenCameraId = deviceId;
    util::startDetached(writeCameraPreference(m_services.preferenceFilePath, deviceId),
                        QStringLiteral("Saving the camera choice"));
    // An open still under way would bring up the camera chosen before: the stop
    // makes its stream go as soon as it arrives.
    if (m_localStream || m_pendingOpen) {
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
    if (!m_localStream)
        co_await openCamera();
    else
        co_await startCall();
    if (self)
        emit changed();
}

// --- local media ---

QCoro::Task<> StudioSession::openCamera()
{
    QPointer<StudioSession> self(this);
    if (m_pendingOpen && m_pendingOpen->epoch == m_mediaEpoch) {
        co_await CompletionFlag::wait(m_pendingOpen->done);
        co_return;
    }
    const SerialChain::Turn turn = m_mediaChain.next();
    auto pending = std::make_shared<PendingOpen>(PendingOpen{m_mediaEpoch, turn.mine});
    m_pendingOpen = pending;
    std::exception_ptr failure;
    bool opened = false;
    try {
        co_await CompletionFlag::wait(turn.previous);
        if (self && pending->epoch == m_mediaEpoch)
            opened = co_await openCameraOnce(pending->epoch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && m_pendingOpen == pending)
        m_pendingOpen.reset();
    turn.mine->finish();
    if (failure)
        std::rethrow_exception(failure);
    // The call starts outside the media turn: a stop pressed while it connects
    // need not wait for the edge service.
    if (!opened || !self || pending->epoch != m_mediaEpoch)
        co_return;
    co_await startCall();
    if (self)
        emit changed();
}

QCoro::Task<bool> StudioSession::openCameraOnce(std::uint64_t epoch)
{
    QPointer<StudioSession> self(this);
    // A stop asked for meanwhile wins: what this open did so far is undone by it.
    const auto overtaken = [&] { return !self || m_mediaEpoch != epoch; };

    co_await initRenderers();
    if (overtaken())
        co_return false;
    m_statusText.reset();
    co_await loadCameras();
    if (overtaken())
        co_return false;
    const channels::ChannelMap constraints = cameraConstraints(m_chosenCameraId);

    std::shared_ptr<rtc::MediaStream> stream;
    QString error;
    try {
        stream = co_await mediaDevices().getUserMedia(constraints);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!stream) {
        if (overtaken())
            co_return false;
        m_statusText = QStringLiteral("Camera/microphone unavailable: ") + error;
        logRecording(QStringLiteral("camera error: ") + error);
        emit changed();
        co_return false;
    }
    if (overtaken()) {
        // Nobody wants this stream any more: free the devices at once.
        co_await stream->dispose();
        co_return false;
    }

    m_localStream = stream;
    setStreamAudioEnabled(m_model.micOn());
    m_cameraHiddenByBackground = false;
    co_await queueBackgroundApply();
    if (overtaken())
        co_return false;
    m_localRenderer->setSrcObject(stream);
    m_model.putMyNameOnCard(m_ownSlot);
    m_model.setCameraOn(true);
    updateKeepAwake();
    co_return true;
}

QCoro::Task<> StudioSession::loadCameras()
{
    QPointer<StudioSession> self(this);
    std::vector<rtc::MediaDeviceInfo> devices;
    try {
        devices = co_await mediaDevices().enumerateDevices();
    } catch (const std::exception &) {
        co_return;
    }
    if (!self)
        co_return;
    QList<core::CameraDevice> cameras;
    for (const auto &device : devices) {
        if (device.kind == QLatin1String("videoinput"))
            cameras.append({device.deviceId, device.label});
    }
    m_cameras = cameras;
    const std::optional<QString> saved = readCameraPreference(m_services.preferenceFilePath);
    m_chosenCameraId.reset();
    for (const auto &camera : cameras) {
        if (saved && camera.deviceId == *saved)
            m_chosenCameraId = saved;
    }
    emit changed();
}

QCoro::Task<> StudioSession::stopLocalMedia()
{
    // Raised before waiting its turn: an open under way drops its stream when it arrives.
    ++m_mediaEpoch;
    QPointer<StudioSession> self(this);
    const SerialChain::Turn turn = m_mediaChain.next();
    std::exception_ptr failure;
    try {
        co_await CompletionFlag::wait(turn.previous);
        if (self)
            co_await stopLocalMediaNow();
    } catch (...) {
        failure = std::current_exception();
    }
    turn.mine->finish();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> StudioSession::stopLocalMediaNow()
{
    QPointer<StudioSession> self(this);
    co_await leaveCall();
    if (!self)
        co_return;
    if (auto stream = m_localStream) {
        for (const auto &track : stream->getTracks())
            track->stop();
        co_await stream->dispose();
        if (!self)
            co_return;
        if (m_localStream == stream)
            m_localStream.reset();
    }
    // A stop never overtakes a background application.
    co_await CompletionFlag::wait(m_backgroundChain.tail());
    if (!self)
        co_return;
    m_localRenderer->setSrcObject(nullptr);
    m_model.setCameraOn(false);
    updateKeepAwake();
    emit changed();
}

void StudioSession::setCameraEnabled(bool on)
{
    if (m_localStream) {
        for (const auto &track : m_localStream->getVideoTracks())
            track->setEnabled(on && !m_cameraHiddenByBackground);
    }
    m_model.setCameraOn(on);
    if (m_call)
        m_call->sendCameraState(on);
    updateKeepAwake();
    emit changed();
}

void StudioSession::updateKeepAwake()
{
    if (m_services.wakeLock)
        m_services.wakeLock->setHeld(m_model.cameraOn() || recording() || m_call);
}

void StudioSession::onModelChanged()
{
    if (m_localStream)
        util::startDetached(queueBackgroundApply(), QStringLiteral("Applying the background"));
    if (recording()) {
        const bool muted = !m_model.micOn();
        if (muted != m_mutedSent) {
            m_mutedSent = muted;
            m_recorderChannel.invokeMethod(QStringLiteral("mute"), channels::ChannelMap{{"muted", muted}});
        }
    }
    setStreamAudioEnabled(m_model.micOn());
}

void StudioSession::setStreamAudioEnabled(bool on)
{
    if (!m_localStream)
        return;
    for (const auto &track : m_localStream->getAudioTracks()) {
        if (track->enabled() != on)
            track->setEnabled(on);
    }
}

void StudioSession::announceOwnCard()
{
    if (m_call)
        m_call->updateParticipant(ownParticipant());
}

Participant StudioSession::ownParticipant() const
{
    if (m_ownSlot >= m_model.stage().speakers().size())
        return {};
    const auto &card = m_model.stage().speakers().at(m_ownSlot);
    return Participant{card.name(), card.title(), card.contact()};
}

QCoro::Task<> StudioSession::queueBackgroundApply()
{
    return runBackgroundApplication(QPointer<StudioSession>(this), m_backgroundChain.next());
}

QCoro::Task<> StudioSession::runBackgroundApplication(QPointer<StudioSession> self, SerialChain::Turn turn)
{
    co_await CompletionFlag::wait(turn.previous);
    try {
        if (self)
            co_await self->applyBackground();
    } catch (const std::exception &e) {
        logRecording(QStringLiteral("background failed: ") + QString::fromUtf8(e.what()));
    }
    turn.mine->finish();
}

QCoro::Task<> StudioSession::applyBackground()
{
    // The hand-over to the background processor plugs in here; until then each
    // application only keeps its place in the chain.
    ++m_backgroundApplications;
    co_return;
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
    if (!m_localStream)
        co_return;
    QPointer<StudioSession> self(this);
    const auto stream = m_localStream;
    // leaveCall raises the generation before its first wait.
    QCoro::Task<> leave = leaveCall();
    const int generation = m_panels.callGeneration();
    co_await std::move(leave);
    if (!self || generation != m_panels.callGeneration() || m_localStream != stream)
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
    params.ownSlot = m_ownSlot;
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

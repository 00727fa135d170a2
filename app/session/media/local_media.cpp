#include "app/session/media/local_media.h"

#include <exception>
#include <utility>
#include <vector>

#include "app/core/studio_model.h"
#include "app/session/media/media_log.h"
#include "app/session/media/renderer_view.h"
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

const QString kCameraPreference = QStringLiteral("pref_camera_id");

// The app's start-up makes the engine, which starts on its own thread; here
// it is only found (or made, where nothing started it before).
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

// The camera and microphone as the calls send them; the chosen camera when there is one.
// (Not built inside a coroutine: g++ 12 miscompiles braced maps of literals there.)
channels::ChannelMap cameraConstraints(const std::optional<QString> &cameraId)
{
    channels::ChannelMap video{{"facingMode", "user"},
                               {"width", LocalMedia::kCameraWidth},
                               {"height", LocalMedia::kCameraHeight},
                               {"frameRate", LocalMedia::kCameraFrameRate}};
    if (cameraId)
        video["optional"] = channels::ChannelList{channels::ChannelMap{{"sourceId", *cameraId}}};
    return channels::ChannelMap{{"audio", true}, {"video", video}};
}

channels::ChannelMap microphoneOnly()
{
    return channels::ChannelMap{{QStringLiteral("audio"), true}, {QStringLiteral("video"), false}};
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

LocalMedia::LocalMedia(core::StudioModel &model, Session &session, QString preferenceFilePath, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_session(session)
    , m_preferenceFilePath(std::move(preferenceFilePath))
    , m_renderer(std::make_shared<rtc::VideoRenderer>())
    , m_view(new RendererView(m_renderer, true, this))
{
    connect(&m_model, &core::StudioModel::changed, this, &LocalMedia::onModelChanged);
    // The camera list is ready for the More sheet before the first start.
    util::startDetached(loadCameras(), QStringLiteral("Listing the cameras"));
}

LocalMedia::~LocalMedia()
{
    ++m_epoch;
    if (auto stream = std::exchange(m_stream, nullptr))
        util::startDetached(disposeStream(std::move(stream)), QStringLiteral("Closing the camera"));
    util::startDetached(disposeRenderer(m_renderer), QStringLiteral("Closing the camera view"));
}

QCoro::Task<> LocalMedia::initRenderer()
{
    if (m_rendererReady)
        co_return;
    QPointer<LocalMedia> self(this);
    auto renderer = m_renderer;
    co_await renderer->initialize();
    if (self)
        m_rendererReady = true;
}

core::VideoViewSource *LocalMedia::view() const
{
    return m_model.cameraOn() && m_stream ? m_view : nullptr;
}

QCoro::Task<bool> LocalMedia::open()
{
    QPointer<LocalMedia> self(this);
    if (m_pendingOpen && m_pendingOpen->epoch == m_epoch) {
        co_await CompletionFlag::wait(m_pendingOpen->done);
        co_return false;
    }
    const SerialChain::Turn turn = m_chain.next();
    auto pending = std::make_shared<PendingOpen>(PendingOpen{m_epoch, turn.mine});
    m_pendingOpen = pending;
    std::exception_ptr failure;
    bool opened = false;
    try {
        co_await CompletionFlag::wait(turn.previous);
        if (self && pending->epoch == m_epoch)
            opened = co_await openOnce(pending->epoch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && m_pendingOpen == pending)
        m_pendingOpen.reset();
    turn.mine->finish();
    if (failure)
        std::rethrow_exception(failure);
    co_return opened &&self && pending->epoch == m_epoch;
}

QCoro::Task<bool> LocalMedia::openOnce(std::uint64_t epoch)
{
    QPointer<LocalMedia> self(this);
    // A stop asked for meanwhile wins: what this open did so far is undone by it.
    const auto overtaken = [&] { return !self || m_epoch != epoch; };

    co_await initRenderer();
    if (overtaken())
        co_return false;
    emit statusChanged(std::nullopt);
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
        emit statusChanged(QStringLiteral("Camera/microphone unavailable: ") + error);
        qCInfo(lcMedia).noquote() << QStringLiteral("VLREC camera error: ") + error;
        emit changed();
        co_return false;
    }
    if (overtaken()) {
        // Nobody wants this stream any more: free the devices at once.
        co_await stream->dispose();
        co_return false;
    }

    m_stream = stream;
    setAudioEnabled(m_model.micOn());
    m_cameraHiddenByBackground = false;
    co_await queueBackgroundApply();
    if (overtaken())
        co_return false;
    m_renderer->setSrcObject(stream);
    m_model.putMyNameOnCard(m_session.ownSlot());
    // The renamed card goes out through the stage, which the teleprompter's labels follow.
    m_model.stage().notify();
    m_model.setCameraOn(true);
    emit changed();
    co_return true;
}

QCoro::Task<> LocalMedia::loadCameras()
{
    QPointer<LocalMedia> self(this);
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
    const std::optional<QString> saved = readCameraPreference(m_preferenceFilePath);
    m_chosenCameraId.reset();
    for (const auto &camera : cameras) {
        if (saved && camera.deviceId == *saved)
            m_chosenCameraId = saved;
    }
    emit changed();
}

void LocalMedia::chooseCamera(const QString &deviceId)
{
    m_chosenCameraId = deviceId;
    util::startDetached(writeCameraPreference(m_preferenceFilePath, deviceId),
                        QStringLiteral("Saving the camera choice"));
}

QCoro::Task<> LocalMedia::stop()
{
    // Raised before waiting its turn: an open under way drops its stream when it arrives.
    ++m_epoch;
    QPointer<LocalMedia> self(this);
    const SerialChain::Turn turn = m_chain.next();
    std::exception_ptr failure;
    try {
        co_await CompletionFlag::wait(turn.previous);
        if (self)
            co_await stopNow();
    } catch (...) {
        failure = std::current_exception();
    }
    turn.mine->finish();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> LocalMedia::stopNow()
{
    QPointer<LocalMedia> self(this);
    co_await m_session.leaveCall();
    if (!self)
        co_return;
    if (auto stream = m_stream) {
        for (const auto &track : stream->getTracks())
            track->stop();
        co_await stream->dispose();
        if (!self)
            co_return;
        if (m_stream == stream)
            m_stream.reset();
    }
    // A stop never overtakes a background application.
    co_await CompletionFlag::wait(m_backgroundChain.tail());
    if (!self)
        co_return;
    m_renderer->setSrcObject(nullptr);
    m_model.setCameraOn(false);
    emit changed();
}

void LocalMedia::setCameraEnabled(bool on)
{
    if (m_stream) {
        for (const auto &track : m_stream->getVideoTracks())
            track->setEnabled(on && !m_cameraHiddenByBackground);
    }
    m_model.setCameraOn(on);
    emit changed();
}

QCoro::Task<> LocalMedia::warmUpMicrophone()
{
    // Asking for the microphone now lets the desktop put its question before
    // an audio-only recording starts, rather than in the middle of it.
    try {
        const std::shared_ptr<rtc::MediaStream> stream = co_await mediaDevices().getUserMedia(microphoneOnly());
        for (const auto &track : stream->getTracks())
            track->stop();
        co_await stream->dispose();
    } catch (const std::exception &) {
        // The recorder asks again and reports what stands in the way.
    }
}

void LocalMedia::onModelChanged()
{
    if (m_stream)
        util::startDetached(queueBackgroundApply(), QStringLiteral("Applying the background"));
    setAudioEnabled(m_model.micOn());
}

void LocalMedia::setAudioEnabled(bool on)
{
    if (!m_stream)
        return;
    for (const auto &track : m_stream->getAudioTracks()) {
        if (track->enabled() != on)
            track->setEnabled(on);
    }
}

QCoro::Task<> LocalMedia::queueBackgroundApply()
{
    return runBackgroundApplication(QPointer<LocalMedia>(this), m_backgroundChain.next());
}

QCoro::Task<> LocalMedia::runBackgroundApplication(QPointer<LocalMedia> self, SerialChain::Turn turn)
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

QCoro::Task<> LocalMedia::applyBackground()
{
    // An application takes its turn in the chain and is counted.
    ++m_backgroundApplications;
    co_return;
}

}  // namespace velmarine::session

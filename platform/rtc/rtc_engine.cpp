#include "platform/rtc/rtc_engine.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/rtc/audio_output.h"
#include "platform/rtc/audio_tap.h"
#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/peer_connection.h"
#include "platform/rtc/remote_audio_mixer.h"
#include "platform/rtc/rtc_log.h"
#include "platform/rtc/sound_output_status.h"
#include "platform/rtc/track_source.h"
#include "platform/util/serial_queue.h"

namespace velmarine::rtc {

Q_LOGGING_CATEGORY(lcRtc, "velmarine.rtc")

namespace {

// Every element a call or a capture builds; a missing one is named at start
// instead of failing deep inside a negotiation.
constexpr const char *kRequiredElements[] = {
    "webrtcbin",    "nicesrc",      "nicesink",      "dtlssrtpenc",  "dtlssrtpdec",  "rtpbin",       "x264enc",
    "rtph264pay",   "rtph264depay", "h264parse",     "avdec_h264",   "opusenc",      "opusdec",      "rtpopuspay",
    "rtpopusdepay", "appsrc",       "appsink",       "videotestsrc", "audiotestsrc", "videoconvert", "videoscale",
    "videorate",    "audioconvert", "audioresample", "queue",        "capsfilter",   "capssetter",
};

// What a capture builds (capture_pipeline.cpp, the synthetic devices): loaded
// first, so that a camera opened early does not wait for the call plug-ins.
// GStreamer loads one plug-in at a time, process-wide.
constexpr const char *kCaptureElements[] = {
    "videotestsrc", "audiotestsrc",  "videoconvert", "videoscale", "videorate",
    "audioconvert", "audioresample", "capsfilter",   "appsink",    "queue",
};

// Set once by the shutdown; read by every thread that posts to the UI thread.
std::atomic<bool> g_shutDown{false};
std::atomic<RtcEngine *> g_engine{nullptr};

QStringList findMissingPlugins()
{
    QStringList missing;
    for (const char *name : kRequiredElements) {
        if (GstElementFactory *factory = gst_element_factory_find(name))
            gst_object_unref(factory);
        else
            missing << QString::fromLatin1(name);
    }
    return missing;
}

// Loading a plug-in maps its library and registers its features: tens of
// milliseconds for the large ones (libav, x264).
void loadPlugin(const char *element)
{
    if (GstElementFactory *factory = gst_element_factory_find(element)) {
        if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
            gst_object_unref(loaded);
        gst_object_unref(factory);
    }
}

}  // namespace

// Pipelines the shutdown stops, held weakly: each goes away with its owner.
struct RtcEngine::WatchedPipelines
{
    std::mutex mutex;
    std::vector<std::unique_ptr<GWeakRef, void (*)(GWeakRef *)>> refs;

    static void free(GWeakRef *ref)
    {
        g_weak_ref_clear(ref);
        delete ref;
    }

    void add(GstElement *pipeline)
    {
        std::lock_guard lock(mutex);
        // Drops the refs of pipelines already gone, so the list stays short.
        std::erase_if(refs, [](const auto &ref) {
            gpointer alive = g_weak_ref_get(ref.get());
            if (alive)
                g_object_unref(alive);
            return alive == nullptr;
        });
        auto *ref = new GWeakRef;
        g_weak_ref_init(ref, pipeline);
        refs.emplace_back(ref, &WatchedPipelines::free);
    }

    // The pipelines still alive, each with a new reference.
    std::vector<GstElement *> alive()
    {
        std::lock_guard lock(mutex);
        std::vector<GstElement *> out;
        for (const auto &ref : refs) {
            if (auto *pipeline = static_cast<GstElement *>(g_weak_ref_get(ref.get())))
                out.push_back(pipeline);
        }
        return out;
    }
};

RtcEngine &RtcEngine::shared()
{
    static RtcEngine *engine = [] {
        auto *made = new RtcEngine();
        g_engine = made;
        return made;
    }();
    return *engine;
}

void RtcEngine::shutdownShared()
{
    if (RtcEngine *engine = g_engine.load())
        engine->shutdown();
}

RtcEngine::RtcEngine()
    : m_pipelines(std::make_unique<WatchedPipelines>())
    , m_mediaDevices(std::make_unique<MediaDevices>(*this))
    , m_micTap(std::make_unique<AudioTap>())
    , m_playoutTap(std::make_unique<AudioTap>())
    , m_worker(std::make_unique<util::SerialQueue>("rtc-worker"))
    , m_mixer(std::make_unique<RemoteAudioMixer>([this](const AudioBuffer &b) { deliverPlayout(b); }))
    , m_soundOutput(std::make_unique<SoundOutputStatus>())
    , m_output(std::make_unique<AudioOutput>([status = m_soundOutput.get()](const QString &why) {
        // The status lives as long as the engine, which lives until the process ends.
        postToUi([status, why] { status->report(why); });
    }))
{
    m_settings.syntheticDevices = qEnvironmentVariable("VELMARINE_FAKE_MEDIA") == QLatin1String("1");
    // Initialising GStreamer, loading the plug-ins and making the process's
    // DTLS certificate (an RSA key) take hundreds of milliseconds: done here,
    // off the UI thread, long before the first camera or call.
    m_worker->post([this] { startOnWorker(); });
}

void RtcEngine::startOnWorker()
{
    gst_init(nullptr, nullptr);
    const QStringList missing = findMissingPlugins();
    if (!missing.isEmpty())
        qCWarning(lcRtc) << "missing GStreamer elements, calls cannot start:" << missing.join(QLatin1String(", "));
    {
        std::lock_guard lock(m_mutex);
        m_missingPlugins = missing;
    }
    for (const char *name : kCaptureElements) {
        if (m_stopping)
            return;
        loadPlugin(name);
    }
    postToUi([this] { onStarted(); });
    // The device providers' plug-ins next, the call plug-ins after them: one
    // plug-in loads at a time, and libav alone takes a quarter of a second.
    m_mediaDevices->prepare([this] { m_worker->post([this] { warmUpCallsOnWorker(); }); });
}

void RtcEngine::warmUpCallsOnWorker()
{
    for (const char *name : kRequiredElements) {
        if (m_stopping)
            return;
        loadPlugin(name);
    }
    if (m_stopping)
        return;
    // The first DTLS element makes the certificate every connection shares.
    if (GstElement *dtls = gst_element_factory_make("dtlsdec", nullptr))
        gst_object_unref(gst_object_ref_sink(dtls));
}

void RtcEngine::onStarted()
{
    m_started = true;
    for (const auto &waiter : std::exchange(m_startWaiters, {}))
        waiter->resolve(Done{});
}

QCoro::Task<> RtcEngine::started()
{
    if (isShutDown())
        throw std::runtime_error("the media engine has shut down");
    if (m_started)
        co_return;
    auto waiter = std::make_shared<PendingResult<Done>>();
    m_startWaiters.push_back(waiter);
    auto until = untilDone(waiter);
    co_await until;
}

bool RtcEngine::isShutDown() const
{
    return g_shutDown;
}

void RtcEngine::shutdown()
{
    if (g_shutDown.exchange(true))
        return;
    qCInfo(lcRtc) << "shutting the media engine down";
    m_stopping = true;
    // Whoever waits for the start learns now, while the app is still whole.
    for (const auto &waiter : std::exchange(m_startWaiters, {}))
        waiter->fail(QStringLiteral("the media engine has shut down"));
    // Teardowns already queued run to their end; the start-up skips its
    // remaining steps (a certificate being made is finished: OpenSSL must not
    // be in use when the process's exit handlers clean it up).
    m_worker->waitIdle();
    m_worker->stop();
    m_mediaDevices->shutdown();
    m_mixer->stop();
    m_output->stop();
    stopWatchedPipelines();
}

void RtcEngine::watchPipeline(GstElement *pipeline)
{
    m_pipelines->add(pipeline);
}

void RtcEngine::stopWatchedPipelines()
{
    // NULL stops every streaming thread of the pipeline and, for webrtcbin,
    // its own thread; the owners release the elements later as they go.
    for (GstElement *pipeline : m_pipelines->alive()) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
}

EngineSettings RtcEngine::settings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void RtcEngine::setSettings(const EngineSettings &settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = settings;
}

QStringList RtcEngine::missingPlugins() const
{
    std::lock_guard lock(m_mutex);
    return m_missingPlugins;
}

QCoro::Task<std::shared_ptr<PeerConnection>> RtcEngine::createPeerConnection(channels::ChannelMap configuration)
{
    co_await started();
    const QStringList missing = missingPlugins();
    if (!missing.isEmpty())
        throw std::runtime_error(("missing GStreamer elements: " + missing.join(QLatin1String(", "))).toStdString());
    co_return PeerConnection::create(*this, configuration);
}

std::shared_ptr<MediaStreamTrack> RtcEngine::localTrack(const QString &id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_localTracks.find(id);
    return it == m_localTracks.end() ? nullptr : it->second.lock();
}

std::size_t RtcEngine::localTrackCount() const
{
    std::lock_guard lock(m_mutex);
    return m_localTracks.size();
}

void RtcEngine::registerLocalTrack(const std::shared_ptr<MediaStreamTrack> &track)
{
    std::lock_guard lock(m_mutex);
    m_localTracks[track->id()] = track;
}

void RtcEngine::unregisterLocalTrack(const QString &id)
{
    std::lock_guard lock(m_mutex);
    m_localTracks.erase(id);
}

void RtcEngine::addLocalAudioRenderer(std::shared_ptr<AudioRenderer> renderer)
{
    m_micTap->add(std::move(renderer));
}

void RtcEngine::removeLocalAudioRenderer(const std::shared_ptr<AudioRenderer> &renderer)
{
    m_micTap->remove(renderer);
}

void RtcEngine::addPlayoutAudioRenderer(std::shared_ptr<AudioRenderer> renderer)
{
    m_playoutTap->add(std::move(renderer));
}

void RtcEngine::removePlayoutAudioRenderer(const std::shared_ptr<AudioRenderer> &renderer)
{
    m_playoutTap->remove(renderer);
}

void RtcEngine::postToUi(std::function<void()> fn)
{
    if (g_shutDown)
        return;
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void RtcEngine::tearDown(std::function<void()> job, std::function<void()> done)
{
    if (isShutDown()) {
        // The worker is gone; the pipeline is already at NULL, so this is quick.
        job();
        if (done)
            done();
        return;
    }
    m_worker->post([job = std::move(job), done = std::move(done)]() mutable {
        job();
        postToUi(std::move(done));
    });
}

void RtcEngine::setMicrophone(const std::shared_ptr<TrackSource> &source)
{
    std::lock_guard lock(m_mutex);
    if (auto old = m_microphone.lock())
        old->removeSink(m_microphoneSink);
    m_microphone = source;
    AudioTap *tap = m_micTap.get();
    m_microphoneSink = source->addSink([tap](GstBuffer *buffer, GstCaps *) {
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        // Capture delivers mono F32 at 48 kHz (capture_pipeline.cpp).
        tap->deliver(AudioBuffer{reinterpret_cast<const float *>(map.data), int(map.size / sizeof(float)), 1, 48000});
        gst_buffer_unmap(buffer, &map);
    });
}

void RtcEngine::clearMicrophone(const TrackSource *source)
{
    std::lock_guard lock(m_mutex);
    auto current = m_microphone.lock();
    if (current.get() != source)
        return;
    current->removeSink(m_microphoneSink);
    m_microphone.reset();
}

void RtcEngine::deliverPlayout(const AudioBuffer &buffer)
{
    m_playoutTap->deliver(buffer);
    if (settings().audioOutput)
        m_output->push(buffer);
}

}  // namespace velmarine::rtc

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

}  // namespace

RtcEngine &RtcEngine::shared()
{
    static RtcEngine *engine = new RtcEngine();
    return *engine;
}

RtcEngine::RtcEngine()
    : m_mediaDevices(std::make_unique<MediaDevices>(*this))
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
    gst_init(nullptr, nullptr);
    m_settings.syntheticDevices = qEnvironmentVariable("VELMARINE_FAKE_MEDIA") == QLatin1String("1");
    m_missingPlugins = findMissingPlugins();
    if (!m_missingPlugins.isEmpty())
        qCWarning(lcRtc) << "missing GStreamer elements, calls cannot start:"
                         << m_missingPlugins.join(QLatin1String(", "));
    // Loading the plugins and making the process's DTLS certificate (an RSA
    // key) take hundreds of milliseconds: done here, off the UI thread, instead
    // of inside the first call.
    m_worker->post([] {
        for (const char *name : kRequiredElements) {
            if (GstElementFactory *factory = gst_element_factory_find(name)) {
                if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
                    gst_object_unref(loaded);
                gst_object_unref(factory);
            }
        }
        if (GstElement *dtls = gst_element_factory_make("dtlsdec", nullptr))
            gst_object_unref(gst_object_ref_sink(dtls));
    });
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

QCoro::Task<std::shared_ptr<PeerConnection>> RtcEngine::createPeerConnection(channels::ChannelMap configuration)
{
    if (!m_missingPlugins.isEmpty())
        throw std::runtime_error(
            ("missing GStreamer elements: " + m_missingPlugins.join(QLatin1String(", "))).toStdString());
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
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void RtcEngine::tearDown(std::function<void()> job, std::function<void()> done)
{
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

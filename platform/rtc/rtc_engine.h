#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/channels/channel_value.h"
#include "platform/platform_export.h"
#include "platform/rtc/audio_renderer.h"
#include "platform/rtc/engine_settings.h"
#include "platform/rtc/pending_result.h"

typedef struct _GstElement GstElement;

namespace velmarine::util {
class SerialQueue;
}

namespace velmarine::rtc {

class AudioOutput;
class AudioTap;
class MediaDevices;
class MediaStreamTrack;
class PeerConnection;
class RemoteAudioMixer;
class SoundOutputStatus;
class TrackSource;

// The process's one WebRTC engine: device access, peer connections, the
// registry of live local tracks by id and the two audio taps. Host and app
// share it through the platform library. Made by the first call of shared(),
// on the UI thread after QApplication; making it starts it on its own worker
// thread, so nobody waits for the media stack on the UI thread. The host ends
// it with shutdownShared() before Qt's objects go.
class VELMARINE_PLATFORM_EXPORT RtcEngine
{
public:
    static RtcEngine &shared();
    // The orderly end of the engine made by shared(), if one was made.
    static void shutdownShared();

    // Completes once the media stack is up (GStreamer and the capture
    // plug-ins); the call plug-ins and the DTLS certificate follow on the
    // worker. Fails once the engine has shut down.
    QCoro::Task<> started();

    // Ends the engine for good, on the UI thread: the start-up stops where it
    // is, queued teardowns finish, the device monitor stops, every pipeline
    // still alive goes to NULL and the engine's threads are joined. No engine
    // callback reaches the app afterwards: work posted to the UI thread is
    // dropped, teardowns run at once on the caller's thread, and new captures
    // and connections fail. Safe to call twice.
    void shutdown();
    bool isShutDown() const;

    EngineSettings settings() const;
    void setSettings(const EngineSettings &settings);

    // GStreamer elements the engine needs and this machine lacks (logged at
    // start); empty until started() completes.
    QStringList missingPlugins() const;

    MediaDevices &mediaDevices() { return *m_mediaDevices; }
    // Whether the remote voices can be played; it reports once when they cannot.
    SoundOutputStatus &soundOutput() { return *m_soundOutput; }

    // configuration: {"iceServers": [{"urls": string or list, "username", "credential"}],
    // "sdpSemantics": "unified-plan"}. Fails when a plugin is missing.
    QCoro::Task<std::shared_ptr<PeerConnection>> createPeerConnection(channels::ChannelMap configuration);

    // Native side. A live local track by the id the app sees; null when none.
    std::shared_ptr<MediaStreamTrack> localTrack(const QString &id) const;
    // Local tracks that have not stopped: what keeps cameras and microphones open.
    std::size_t localTrackCount() const;
    // The local microphone as the calls send it (silence while its track is disabled).
    void addLocalAudioRenderer(std::shared_ptr<AudioRenderer> renderer);
    void removeLocalAudioRenderer(const std::shared_ptr<AudioRenderer> &renderer);
    // Every remote voice mixed, mono 48 kHz, as it is about to be played.
    void addPlayoutAudioRenderer(std::shared_ptr<AudioRenderer> renderer);
    void removePlayoutAudioRenderer(const std::shared_ptr<AudioRenderer> &renderer);

    // Engine internals.
    // Runs fn on the UI thread, later. Callbacks from GStreamer threads come
    // through here. Dropped once the engine has shut down.
    static void postToUi(std::function<void()> fn);
    // Runs job on the teardown thread (stopping a pipeline may block), then
    // done on the UI thread. Once the engine has shut down, both run at once here.
    void tearDown(std::function<void()> job, std::function<void()> done);
    // A pipeline the shutdown sets to NULL if it is still alive then; held weakly.
    void watchPipeline(GstElement *pipeline);
    void registerLocalTrack(const std::shared_ptr<MediaStreamTrack> &track);
    void unregisterLocalTrack(const QString &id);
    // The microphone the local tap listens to: the last one opened, until it stops.
    void setMicrophone(const std::shared_ptr<TrackSource> &source);
    void clearMicrophone(const TrackSource *source);
    RemoteAudioMixer &remoteMixer() { return *m_mixer; }

private:
    RtcEngine();
    ~RtcEngine() = delete;  // lives until the process ends
    // The start-up's steps on the worker; each gives up once a shutdown began.
    void startOnWorker();
    void warmUpCallsOnWorker();
    void onStarted();
    void stopWatchedPipelines();
    void deliverPlayout(const AudioBuffer &buffer);

    mutable std::mutex m_mutex;
    EngineSettings m_settings;
    QStringList m_missingPlugins;
    std::atomic<bool> m_stopping{false};  // read by the worker between its steps
    bool m_started = false;               // UI thread
    std::vector<std::shared_ptr<PendingResult<Done>>> m_startWaiters;
    struct WatchedPipelines;
    std::unique_ptr<WatchedPipelines> m_pipelines;
    std::unique_ptr<MediaDevices> m_mediaDevices;
    std::map<QString, std::weak_ptr<MediaStreamTrack>> m_localTracks;
    std::unique_ptr<AudioTap> m_micTap;
    std::unique_ptr<AudioTap> m_playoutTap;
    std::weak_ptr<TrackSource> m_microphone;
    std::uint64_t m_microphoneSink = 0;
    std::unique_ptr<util::SerialQueue> m_worker;  // teardowns and start-up warm-up
    std::unique_ptr<RemoteAudioMixer> m_mixer;
    std::unique_ptr<SoundOutputStatus> m_soundOutput;
    std::unique_ptr<AudioOutput> m_output;
};

}  // namespace velmarine::rtc

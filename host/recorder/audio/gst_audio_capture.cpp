#include "host/recorder/audio/gst_audio_capture.h"

#include <QtGlobal>

#include <utility>

#include "host/recorder/audio/clean_voice_feed.h"
#include "host/recorder/audio/pcm_sink.h"
#include "platform/rtc/rtc_engine.h"

namespace velmarine::host {

GstAudioCapture::GstAudioCapture(std::vector<GstMicrophone::SourceFactory> sources, ProcessorFactory makeProcessor)
    : m_sources(std::move(sources))
    , m_makeProcessor(std::move(makeProcessor))
{
}

GstAudioCapture::~GstAudioCapture()
{
    stop();
}

std::optional<QString> GstAudioCapture::start(const QString &mode, std::shared_ptr<RingSource> mic,
                                              std::shared_ptr<RingSource> remote)
{
    stop();
    if (mode == QLatin1String("webrtc")) {
        // No microphone of our own: the voices as the call carries them.
        m_micSink = std::make_shared<PcmSink>(std::move(mic));
        m_remoteSink = std::make_shared<PcmSink>(std::move(remote));
        // The app made the engine on the UI thread before any call could run.
        rtc::RtcEngine &engine = rtc::RtcEngine::shared();
        engine.addLocalAudioRenderer(m_micSink);
        engine.addPlayoutAudioRenderer(m_remoteSink);
        return std::nullopt;
    }

    GstMicrophone::Format format = GstMicrophone::Format::native;
    GstMicrophone::Sink sink = [mic](const float *const *channels, int count, std::size_t frames, double rate) {
        mic->pushChannels(channels, nullptr, count, frames, rate);
    };
    // Without a processor the voice is recorded as it comes.
    if (mode == QLatin1String("mic_clean")) {
        if (auto processor = m_makeProcessor()) {
            format = GstMicrophone::Format::mono48k;
            auto feed = std::make_shared<CleanVoiceFeed>(std::move(processor), mic);
            sink = [feed](const float *const *channels, int, std::size_t frames, double) {
                feed->push(channels[0], frames);
            };
        }
    }

    auto microphone = std::make_unique<GstMicrophone>();
    std::optional<QString> failure = GstMicrophone::kNoInput;
    for (const GstMicrophone::SourceFactory &source : m_sources) {
        failure = microphone->start(source, format, sink);
        if (!failure) {
            m_microphone = std::move(microphone);
            break;
        }
    }
    return failure;
}

void GstAudioCapture::stop()
{
    m_microphone.reset();
    // Removal waits for a callback in flight: nothing is pushed afterwards.
    if (m_micSink)
        rtc::RtcEngine::shared().removeLocalAudioRenderer(std::exchange(m_micSink, nullptr));
    if (m_remoteSink)
        rtc::RtcEngine::shared().removePlayoutAudioRenderer(std::exchange(m_remoteSink, nullptr));
}

std::shared_ptr<AudioCapture> AudioCapture::host()
{
    // The same switch that gives the call engine synthetic devices: a tone
    // stands in for the microphone on machines without one.
    if (qEnvironmentVariableIntValue("VELMARINE_FAKE_MEDIA") == 1)
        return std::make_shared<GstAudioCapture>(std::vector<GstMicrophone::SourceFactory>{
            GstMicrophone::fromDescription(QStringLiteral("audiotestsrc is-live=true freq=440 volume=0.3"))});
    return std::make_shared<GstAudioCapture>(GstMicrophone::defaultSources());
}

}  // namespace velmarine::host

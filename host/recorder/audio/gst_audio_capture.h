#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/recorder/audio/gst_microphone.h"
#include "host/recorder/audio/voice_processor.h"
#include "host/recorder/audio_capture.h"

namespace velmarine::host {

class PcmSink;

// The host's sound sources by audio mode: the microphone through a GStreamer
// capture pipeline into `mic`, cleaned by the voice processor in "mic_clean";
// in "webrtc" the call engine's local microphone tap into `mic` and its remote
// play-out tap into `remote`.
class GstAudioCapture final : public AudioCapture
{
public:
    // Null when the voice processor cannot start: "mic_clean" then records plain sound.
    using ProcessorFactory = std::function<std::unique_ptr<VoiceProcessor>()>;

    // The sources are tried in order until one delivers sound.
    explicit GstAudioCapture(std::vector<GstMicrophone::SourceFactory> sources,
                             ProcessorFactory makeProcessor = &VoiceProcessor::create);
    ~GstAudioCapture() override;

    std::optional<QString> start(const QString &mode, std::shared_ptr<RingSource> mic,
                                 std::shared_ptr<RingSource> remote) override;
    void stop() override;

private:
    std::vector<GstMicrophone::SourceFactory> m_sources;
    ProcessorFactory m_makeProcessor;
    std::shared_ptr<PcmSink> m_micSink;
    std::shared_ptr<PcmSink> m_remoteSink;
    std::unique_ptr<GstMicrophone> m_microphone;
};

}  // namespace velmarine::host

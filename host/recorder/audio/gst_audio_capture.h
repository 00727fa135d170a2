#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gst_microphone.h"
#include "host/recorder/audio_capture.h"
#include "voice_processor.h"

namespace velmarine::host {

// The host's sound sources by audio mode: the microphone through a GStreamer
// capture pipeline into `mic`, cleaned by the voice processor in "mic_clean".
// "webrtc" attaches nothing here: the call engine's taps are not wired yet.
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
    std::unique_ptr<GstMicrophone> m_microphone;
};

}  // namespace velmarine::host

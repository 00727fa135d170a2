#pragma once

#include <memory>

namespace webrtc {
class AudioProcessing;
}

namespace velmarine::host {

// Voice clean-up for the microphone: high-pass filter, strong noise suppression
// and adaptive digital gain from webrtc-audio-processing, on 10 ms frames of
// mono 48 kHz float sound.
class VoiceProcessor
{
public:
    static constexpr int kRate = 48000;
    static constexpr int kFrameSamples = 480;  // 10 ms

    // Null when the processor cannot start.
    static std::unique_ptr<VoiceProcessor> create();
    ~VoiceProcessor();

    // Cleans one frame of kFrameSamples samples in place; false when the
    // processor refused it (the frame is then left as it was).
    bool process(float *frame);

private:
    explicit VoiceProcessor(std::unique_ptr<webrtc::AudioProcessing> processing);
    std::unique_ptr<webrtc::AudioProcessing> m_processing;
};

}  // namespace velmarine::host

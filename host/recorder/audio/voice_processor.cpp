/*
 * Wraps WebRTC's audio processing as a mono voice cleaner: high-pass filter, noise suppression and
 * automatic gain with a limiter. create() returns an object only when the whole chain is
 * configured, so process() needs no checks of its own. The gain and noise estimates adapt from
 * frame to frame, so one instance should see one continuous signal in order.
 */
#include "host/recorder/audio/voice_processor.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <vector>

namespace velmarine::host {

std::unique_ptr<VoiceProcessor> VoiceProcessor::create()
{
    webrtc::Config config;
    // On by default, it expects to steer an analogue microphone level: here it
    // only halves the gain and doubles the cost.
    config.Set<webrtc::ExperimentalAgc>(new webrtc::ExperimentalAgc(false));
    std::unique_ptr<webrtc::AudioProcessing> processing(webrtc::AudioProcessing::Create(config));
    if (!processing)
        return nullptr;
    // The chain stops at the first setting that is refused, and create() then returns null. The
    // target of 3 means 3 dB below full scale, and 15 dB of gain is roughly a factor of 5.6.
    const bool configured = processing->high_pass_filter()->Enable(true) == webrtc::AudioProcessing::kNoError
        && processing->noise_suppression()->set_level(webrtc::NoiseSuppression::kHigh)
            == webrtc::AudioProcessing::kNoError
        && processing->noise_suppression()->Enable(true) == webrtc::AudioProcessing::kNoError
        && processing->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital)
            == webrtc::AudioProcessing::kNoError
        && processing->gain_control()->set_target_level_dbfs(3) == webrtc::AudioProcessing::kNoError
        && processing->gain_control()->set_compression_gain_db(15) == webrtc::AudioProcessing::kNoError
        && processing->gain_control()->enable_limiter(true) == webrtc::AudioProcessing::kNoError
        && processing->gain_control()->Enable(true) == webrtc::AudioProcessing::kNoError;
    if (!configured)
        return nullptr;
    return std::unique_ptr<VoiceProcessor>(new VoiceProcessor(std::move(processing)));
}

VoiceProcessor::VoiceProcessor(std::unique_ptr<webrtc::AudioProcessing> processing)
    : m_processing(std::move(processing))
{
}

VoiceProcessor::~VoiceProcessor() = default;

// Works in place: input and output are the same buffer, which must hold one full frame of 10 ms.
bool VoiceProcessor::process(float *frame)
{
    const webrtc::StreamConfig stream(kRate, 1);
    const float *const source[] = {frame};
    float *const destination[] = {frame};
    return m_processing->ProcessStream(source, stream, stream, destination) == webrtc::AudioProcessing::kNoError;
}

}  // namespace velmarine::host

/*
 * Collects samples across calls of any chunk size: with 480-sample frames, a push of 1000 hands on
 * two frames and keeps 40 for the next call.
 */
#include "host/recorder/audio/clean_voice_feed.h"

namespace velmarine::host {

CleanVoiceFeed::CleanVoiceFeed(std::unique_ptr<VoiceProcessor> processor, std::shared_ptr<RingSource> ring)
    : m_processor(std::move(processor))
    , m_ring(std::move(ring))
{
    m_frame.reserve(VoiceProcessor::kFrameSamples);
}

void CleanVoiceFeed::push(const float *mono, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_frame.push_back(mono[i]);
        if (m_frame.size() < VoiceProcessor::kFrameSamples)
            continue;
        m_processor->process(m_frame.data());
        m_ring->push(m_frame, VoiceProcessor::kRate);
        // Keeps the reserved capacity, so the audio thread does not allocate here for each frame.
        m_frame.clear();
    }
}

}  // namespace velmarine::host

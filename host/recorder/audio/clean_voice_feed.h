#pragma once

#include <memory>
#include <vector>

#include "host/recorder/audio/voice_processor.h"
#include "host/recorder/ring_source.h"

namespace velmarine::host {

// Cuts mono 48 kHz microphone sound into 10 ms frames, cleans each one and
// pushes it into the ring. One producer thread; the last partial frame waits
// for the next chunk.
class CleanVoiceFeed
{
public:
    CleanVoiceFeed(std::unique_ptr<VoiceProcessor> processor, std::shared_ptr<RingSource> ring);

    void push(const float *mono, std::size_t count);

private:
    std::unique_ptr<VoiceProcessor> m_processor;
    std::shared_ptr<RingSource> m_ring;
    std::vector<float> m_frame;  // reserved at one frame
};

}  // namespace velmarine::host

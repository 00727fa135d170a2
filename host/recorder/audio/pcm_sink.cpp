/*
 * Forwards interleaved call audio to the ring on the calling thread, leaving out buffers without
 * frames.
 */
#include "host/recorder/audio/pcm_sink.h"

namespace velmarine::host {

void PcmSink::render(const rtc::AudioBuffer &buffer)
{
    if (buffer.frames > 0)
        m_source->pushInterleaved(buffer.samples, buffer.channels, static_cast<std::size_t>(buffer.frames),
                                  buffer.sampleRate);
}

}  // namespace velmarine::host

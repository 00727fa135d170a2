#pragma once

#include <memory>

#include "host/recorder/ring_source.h"
#include "platform/rtc/audio_renderer.h"

namespace velmarine::host {

// Feeds one of the call engine's audio taps into a ring. Made only with its ring.
class PcmSink final : public rtc::AudioRenderer
{
public:
    explicit PcmSink(std::shared_ptr<RingSource> source)
        : m_source(std::move(source))
    {
    }

    void render(const rtc::AudioBuffer &buffer) override;

private:
    const std::shared_ptr<RingSource> m_source;
};

}  // namespace velmarine::host

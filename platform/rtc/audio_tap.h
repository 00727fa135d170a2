#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtc/audio_renderer.h"

namespace velmarine::rtc {

// One point where audio leaves the engine for native listeners. Its producer
// delivers under the tap's lock, so renderers see one producer at a time and
// removal waits for a callback in flight: none arrives after it.
class AudioTap
{
public:
    void add(std::shared_ptr<AudioRenderer> renderer);
    void remove(const std::shared_ptr<AudioRenderer> &renderer);
    bool empty() const;
    void deliver(const AudioBuffer &buffer);

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<AudioRenderer>> m_renderers;
};

}  // namespace velmarine::rtc

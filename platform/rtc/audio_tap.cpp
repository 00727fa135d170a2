/*
 * Hands each audio chunk to the registered renderers, in the order they were added.
 */
#include "platform/rtc/audio_tap.h"

#include <algorithm>

namespace velmarine::rtc {

void AudioTap::add(std::shared_ptr<AudioRenderer> renderer)
{
    std::lock_guard lock(m_mutex);
    // A null renderer is ignored, and so is one already in the list, which would otherwise get
    // each chunk twice.
    if (renderer && std::find(m_renderers.begin(), m_renderers.end(), renderer) == m_renderers.end())
        m_renderers.push_back(std::move(renderer));
}

void AudioTap::remove(const std::shared_ptr<AudioRenderer> &renderer)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_renderers, renderer);
}

bool AudioTap::empty() const
{
    std::lock_guard lock(m_mutex);
    return m_renderers.empty();
}

// The mutex is not recursive, so render must not call back into this tap.
void AudioTap::deliver(const AudioBuffer &buffer)
{
    std::lock_guard lock(m_mutex);
    for (const auto &renderer : m_renderers)
        renderer->render(buffer);
}

}  // namespace velmarine::rtc
